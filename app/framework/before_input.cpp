#include "framework/before_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>

namespace {

// The works waiting for their turn, oldest first, and the watch on the
// windows' input while any waits.
class BeforeInputQueue : public QObject
{
public:
    static BeforeInputQueue* instance()
    {
        static QPointer<BeforeInputQueue> queue;
        if (!queue && QCoreApplication::instance()) queue = new BeforeInputQueue(QCoreApplication::instance());
        return queue;
    }

    void post(QObject* context, std::function<void()> work)
    {
        const quint64 number = ++m_given;
        m_works.push_back(Work{number, context != nullptr, context, std::move(work)});
        watch(true);
        QMetaObject::invokeMethod(
            this, [this, number] { runUpTo(number); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The input the window system hands a window: what a tap or a key
        // reaches first (widgets get theirs from their window).
        if (m_works.empty() || !watched->isWindowType() || !event->isInputEvent()) return false;
        const QPointer<QObject> window = watched;
        runAll();
        // Given anew, as if it came now: a filter that the works installed
        // (the loading overlay of a request they sent) sees it too, which
        // the filters being run now would skip.
        if (window) QCoreApplication::instance()->notify(window, event);
        return true;
    }

private:
    struct Work
    {
        quint64 number;
        bool bound;
        QPointer<QObject> context;
        std::function<void()> run;
    };

    explicit BeforeInputQueue(QObject* parent) : QObject(parent) {}

    // Runs the works given up to that one that still wait; those given
    // while they run wait for their own turn.
    void runUpTo(quint64 number)
    {
        while (!m_works.empty() && m_works.front().number <= number) {
            Work work = std::move(m_works.front());
            m_works.pop_front();
            if (work.bound && !work.context) continue;
            work.run();
        }
        if (m_works.empty()) watch(false);
    }

    // Runs every work that waits, and those they give in turn: all of it came
    // before the input. A work that gives itself again for ever is left to
    // its turn after a while.
    void runAll()
    {
        for (int round = 0; round < kRounds && !m_works.empty(); ++round) runUpTo(m_given);
    }

    static constexpr int kRounds = 16;

    void watch(bool on)
    {
        if (on == m_watching) return;
        m_watching = on;
        if (on)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
    }

    std::deque<Work> m_works;
    quint64 m_given = 0;
    bool m_watching = false;
};

}  // namespace

void BeforeInput::post(QObject* context, std::function<void()> work)
{
    if (BeforeInputQueue* queue = BeforeInputQueue::instance()) queue->post(context, std::move(work));
}
