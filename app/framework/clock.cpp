/*
 * Supplies the framework's timers from two sources: a real clock built on QTimer, and a manual one
 * whose calls wait in a list until advance() reaches them. Clock::instance() gives the installed
 * clock or else the real one. A returned ClockTimer cancels its call when destroyed, so the caller
 * must keep it while the call is wanted. Manual timers hold the list only weakly and may outlive
 * their clock.
 */
#include "framework/clock.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace {

class RealTimer : public ClockTimer
{
public:
    RealTimer(int ms, QObject* context, std::function<void()> fn)
    {
        m_timer = new QTimer(context);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fn = std::move(fn)] { fn(); });
        m_timer->start(ms);
    }
    ~RealTimer() override { cancel(); }
    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            // Deletion is deferred because fn may cancel this timer from within its own timeout.
            m_timer->deleteLater();
        }
        m_timer = nullptr;
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    // Goes null when the context, as parent, deletes the QTimer first; cancel() then does nothing.
    QPointer<QTimer> m_timer;
};

class RealClock : public Clock
{
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<ClockTimer> singleShot(int ms, QObject* context, std::function<void()> fn) override
    {
        return std::make_unique<RealTimer>(ms, context, std::move(fn));
    }
};

Clock* installedClock = nullptr;

}  // namespace

Clock& Clock::instance()
{
    static RealClock real;
    return installedClock ? *installedClock : real;
}

void Clock::install(Clock* clock)
{
    installedClock = clock;
}

class ManualClock::Timer : public ClockTimer
{
public:
    Timer(std::weak_ptr<std::vector<Pending>> pending, quint64 id) : m_pending(std::move(pending)), m_id(id) {}
    ~Timer() override { cancel(); }
    void cancel() override
    {
        if (auto list = m_pending.lock()) {
            list->erase(std::remove_if(list->begin(), list->end(), [this](const Pending& p) { return p.id == m_id; }),
                        list->end());
        }
    }
    bool isActive() const override
    {
        auto list = m_pending.lock();
        return list && std::any_of(list->begin(), list->end(), [this](const Pending& p) { return p.id == m_id; });
    }

private:
    std::weak_ptr<std::vector<Pending>> m_pending;
    quint64 m_id;
};

std::unique_ptr<ClockTimer> ManualClock::singleShot(int ms, QObject* context, std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    // A null QPointer looks the same for no context and for a deleted one; hasContext tells them
    // apart.
    m_pending->push_back({id, m_now + std::max(0, ms), QPointer<QObject>(context), context != nullptr, std::move(fn)});
    return std::make_unique<Timer>(m_pending, id);
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        // Searched anew each round, as fn may add or cancel calls: in advance(100) from 0, a call
        // due at 30 that asks for 50 more gets it at 80, within the same advance.
        auto next = std::min_element(m_pending->begin(), m_pending->end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (next == m_pending->end() || next->due > target) break;
        Pending due = std::move(*next);
        m_pending->erase(next);
        m_now = due.due;
        if (due.hasContext && !due.context) continue;
        due.fn();
    }
    m_now = target;
}

int ManualClock::pendingCount() const
{
    return int(m_pending->size());
}
