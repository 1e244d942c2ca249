/*
 * Counts down by arming one single shot at a time: tick lowers the count and arms the next shot
 * until 0 is reached. From 3 with ticks of 1000 ms, the finish comes after 3000 ms.
 */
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
    // Drops a pending shot, so a second start does not leave two chains running; the count goes on
    // from its current value.
    dispose();
    m_nextTick = Clock::instance().singleShot(g_countDownTickMs, this, [this] { tick(); });
}

void CountDownTimerService::tick()
{
    count.set(count.peek() - 1);
    if (count.peek() > 0) {
        m_nextTick = Clock::instance().singleShot(g_countDownTickMs, this, [this] { tick(); });
        return;
    }
    // Cleared before onFinish, so a callback that calls startTimer keeps its new shot.
    m_nextTick.reset();
    if (onFinish) onFinish();
}

void CountDownTimerService::cancel()
{
    if (m_nextTick) m_nextTick->cancel();
    m_nextTick.reset();
}

void CountDownTimerService::dispose()
{
    cancel();
}
