#pragma once
// The time source of the framework's timers (toast duration and the like).
// Production runs on QTimer; a test installs a ManualClock and moves time on
// by hand, so nothing waits real seconds.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

// Cancels the pending call when cancelled or destroyed.
class ClockTimer
{
public:
    virtual ~ClockTimer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;

    // The clock in use: the installed one, else the real one.
    static Clock& instance();
    // Installs a clock (not owned); nullptr goes back to the real clock.
    static void install(Clock* clock);

    virtual qint64 nowMs() const = 0;
    // Calls `fn` once after `ms` unless the timer is cancelled or `context` is gone.
    virtual std::unique_ptr<ClockTimer> singleShot(int ms, QObject* context, std::function<void()> fn) = 0;
};

// A clock that moves only when told; timers fire inside advance().
class ManualClock : public Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    std::unique_ptr<ClockTimer> singleShot(int ms, QObject* context, std::function<void()> fn) override;
    // Moves time forward, firing due timers in time order.
    void advance(qint64 ms);
    int pendingCount() const;

private:
    struct Pending
    {
        quint64 id;
        qint64 due;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    class Timer;
    qint64 m_now = 0;
    quint64 m_nextId = 1;
    std::shared_ptr<std::vector<Pending>> m_pending = std::make_shared<std::vector<Pending>>();
};
