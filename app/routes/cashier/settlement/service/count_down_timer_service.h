#pragma once
// A count-down of whole seconds on the event loop: `count` goes down by one
// per tick, and when it reaches 0 the timer stops and `onFinish` runs. The
// success dialogs close themselves with it.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "framework/rx.h"

class CountDownTimerService : public QObject
{
    Q_OBJECT
public:
    CountDownTimerService(int count, std::function<void()> onFinish, QObject* parent = nullptr);
    ~CountDownTimerService() override;

    QPointer<QTimer> timer;
    Rx<int> count;
    std::function<void()> onFinish;

    void startTimer();
    // Stops the ticks; the timer is kept.
    void cancel();
    // Stops and drops the timer; no tick arrives after it.
    void dispose();

    // The length of one tick (1000 ms); tests shorten it.
    static int tickMs();
    static void setTickMs(int milliseconds);

private:
    void tick();
};
