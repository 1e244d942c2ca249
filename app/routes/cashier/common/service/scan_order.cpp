/*
 * Lets answers continue in the order their codes were taken. take() opens a number for a scan, and
 * an answer awaiting come() parks its coroutine while a smaller number is open. Passing a turn, by
 * pass() or with its last copy, closes the number and resumes the parked answers now due.
 */
#include "routes/cashier/common/service/scan_order.h"

#include <algorithm>

ScanOrder::~ScanOrder()
{
    m_open.clear();
    // Moved out first, so that an answer passing its turn while resumed here finds no waiter to
    // resume again.
    std::deque<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const Waiter& waiter : waiters) waiter.handle.resume();
}

ScanOrder::Turn ScanOrder::take()
{
    auto state = std::make_shared<Turn::State>();
    state->order = this;
    state->number = ++m_taken;
    m_open.insert(state->number);
    return Turn(std::move(state));
}

void ScanOrder::passTurn(quint64 number)
{
    m_open.erase(number);
    resumeDue();
}

void ScanOrder::resumeDue()
{
    // One loop resumes every answer whose turn came, those due through the
    // turns they pass as well: the stack never grows with the scans waiting.
    if (m_resuming) return;
    m_resuming = true;
    for (;;) {
        // With 2 and 3 parked, passing 1 resumes 2; if 2 then passes, the nested call returns at
        // m_resuming and this loop finds 3.
        const auto due = std::find_if(m_waiters.begin(), m_waiters.end(),
                                      [this](const Waiter& waiter) { return isDue(waiter.number); });
        if (due == m_waiters.end()) break;
        const std::coroutine_handle<> handle = due->handle;
        m_waiters.erase(due);
        const QPointer<ScanOrder> alive(this);
        handle.resume();
        // The resumed answer may have destroyed this order, so no member may be touched.
        if (!alive) return;
    }
    m_resuming = false;
}

bool ScanOrder::Turn::Arrival::await_ready() const
{
    const State* state = turn->m_state.get();
    return !state || state->passed || !state->order || state->order->isDue(state->number);
}

void ScanOrder::Turn::Arrival::await_suspend(std::coroutine_handle<> handle) const
{
    const State* state = turn->m_state.get();
    state->order->m_waiters.push_back(Waiter{state->number, handle});
}

void ScanOrder::Turn::pass() const
{
    if (!m_state || m_state->passed) return;
    m_state->passed = true;
    if (m_state->order) m_state->order->passTurn(m_state->number);
}

ScanOrder::Turn::State::~State()
{
    if (!passed && order) order->passTurn(number);
}
