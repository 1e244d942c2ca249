#pragma once
// A count-down of whole seconds on the framework's clock: `count` goes down by
// one per tick, and when it reaches 0 the ticks stop and `onFinish` runs. The
// success dialogs close themselves with it.

#include <QObject>

#include <functional>
#include <memory>

#include "framework/clock.h"
#include "framework/rx.h"

class CountDownTimerService : public QObject
{
    Q_OBJECT
public:
    CountDownTimerService(int count, std::function<void()> onFinish, QObject* parent = nullptr);
    ~CountDownTimerService() override;

    Rx<int> count;
    std::function<void()> onFinish;

    void startTimer();
    // Stops the ticks; no tick arrives after it.
    void cancel();
    void dispose();

    // The length of one tick (1000 ms); tests shorten it.
    static int tickMs();
    static void setTickMs(int milliseconds);

private:
    void tick();

    std::unique_ptr<ClockTimer> m_nextTick;
};
