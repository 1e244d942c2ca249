#include "routes/cashier/settlement/service/count_down_timer_service.h"

namespace {
int g_countDownTickMs = 1000;
}

CountDownTimerService::CountDownTimerService(int start, std::function<void()> finish, QObject* parent)
    : QObject(parent), count(start), onFinish(std::move(finish))
{
}

CountDownTimerService::~CountDownTimerService()
{
    dispose();
}

int CountDownTimerService::tickMs()
{
    return g_countDownTickMs;
}

void CountDownTimerService::setTickMs(int milliseconds)
{
    g_countDownTickMs = milliseconds;
}

void CountDownTimerService::startTimer()
{
    dispose();
    timer = new QTimer(this);
    timer->setInterval(g_countDownTickMs);
    connect(timer, &QTimer::timeout, this, &CountDownTimerService::tick);
    timer->start();
}

void CountDownTimerService::tick()
{
    count.set(count.peek() - 1);
    if (count.peek() <= 0 && timer && timer->isActive()) {
        timer->stop();
        if (onFinish) onFinish();
    }
}

void CountDownTimerService::cancel()
{
    if (timer && timer->isActive()) timer->stop();
}

void CountDownTimerService::dispose()
{
    if (!timer) return;
    timer->stop();
    // Not deleted at once: dispose may run inside the timer's own tick.
    timer->deleteLater();
    timer = nullptr;
}
