#include "framework/before_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <deque>

namespace {

// Some works wait: the hook below has something to do. Written on the
// windows' thread, read by every thread's event delivery.
std::atomic<bool> worksWait{false};

// The works waiting for their turn, oldest first.
class BeforeInputQueue : public QObject
{
public:
    static BeforeInputQueue* instance()
    {
        static QPointer<BeforeInputQueue> queue;
        if (!queue && QCoreApplication::instance()) queue = new BeforeInputQueue(QCoreApplication::instance());
        return queue;
    }
    static BeforeInputQueue* existing() { return current; }

    void post(QObject* context, std::function<void()> work)
    {
        const quint64 number = ++m_given;
        m_works.push_back(Work{number, context != nullptr, context, std::move(work)});
        worksWait.store(true, std::memory_order_relaxed);
        QMetaObject::invokeMethod(
            this, [this, number] { runUpTo(number); }, Qt::QueuedConnection);
    }

    // An input is about to reach a window, before any filter has seen it:
    // every work given before it runs now, and those they give in turn (all
    // of it came before the input), but no more than kMoreRuns of those: a
    // work that gives itself again for ever is left to its turns.
    void beforeInput()
    {
        if (m_running || m_works.empty()) return;
        const quint64 before = m_given;
        runUpTo(before);
        for (int more = 0; more < kMoreRuns && !m_works.empty(); ++more) runNext();
    }

private:
    struct Work
    {
        quint64 number;
        bool bound;
        QPointer<QObject> context;
        std::function<void()> run;
    };

    static constexpr int kMoreRuns = 16;

    explicit BeforeInputQueue(QObject* parent) : QObject(parent) { current = this; }
    ~BeforeInputQueue() override
    {
        current = nullptr;
        worksWait.store(false, std::memory_order_relaxed);
    }

    // Runs the works given up to that one that still wait; those given
    // while they run wait for their own turn.
    void runUpTo(quint64 number)
    {
        while (!m_works.empty() && m_works.front().number <= number) runNext();
    }

    // The oldest work. A work never runs inside another: an input it gives a
    // window goes on without running the works that wait meanwhile.
    void runNext()
    {
        Work work = std::move(m_works.front());
        m_works.pop_front();
        if (m_works.empty()) worksWait.store(false, std::memory_order_relaxed);
        if (work.bound && !work.context) return;
        const bool nested = m_running;
        m_running = true;
        work.run();
        m_running = nested;
    }

    static inline BeforeInputQueue* current = nullptr;
    std::deque<Work> m_works;
    quint64 m_given = 0;
    bool m_running = false;
};

// Qt's one hook ahead of the application's event filters: every event passes
// here before any filter sees it. An input to a window first runs the works
// that wait, then goes on once, through every filter as it stands then (one
// installed meanwhile, as the loading overlay of a request a work sent, sees
// it too; none sees it twice), and nothing is given anew.
bool beforeEvent(void** data)
{
    if (!worksWait.load(std::memory_order_relaxed)) return false;
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    if (!event || !receiver || !event->isInputEvent() || !receiver->isWindowType()) return false;
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return false;
    if (BeforeInputQueue* queue = BeforeInputQueue::existing()) queue->beforeInput();
    return false;
}

// Set once, as the application starts and before any other thread reads the
// hooks: it is never taken away, and does nothing while no work waits.
void installHook()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QInternal::registerCallback(QInternal::EventNotifyCallback, &beforeEvent);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installHook)

void BeforeInput::post(QObject* context, std::function<void()> work)
{
    if (BeforeInputQueue* queue = BeforeInputQueue::instance()) queue->post(context, std::move(work));
}
