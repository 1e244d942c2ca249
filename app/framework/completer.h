#pragma once
// A one-shot result that coroutines can co_await: the navigator completes it
// when a route closes. Waiters resume from the event loop, after the code that
// completed it has finished, so a dialog's own close work runs first, and
// before any tap or key that reaches a window after it (BeforeInput): a
// dialog's answer is taken before a tap that came behind it.
//
// What it stands for may also go without an answer (a route removed with its
// navigator): abandon() then ends every wait, so no coroutine stays suspended
// on it for ever, its frame lost.
#include "framework/before_input.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <qcoro/qcorotask.h>

// Thrown at the co_await of an abandoned completer, in a coroutine that another
// coroutine awaits: it unwinds the chain of awaiting coroutines, whose frames
// QCoro then frees. Deliberately no std::exception, so handlers of failures
// (QCoro's then(), catch (const std::exception&)) let it pass; a catch (...)
// around a co_await of a route must rethrow it.
struct CompleterAbandoned
{};

template <typename T>
class Completer
{
    struct State;

public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }
    bool isAbandoned() const { return m_state->abandoned; }

    // Completes once; later calls, and calls after abandon(), are ignored.
    void complete(T value)
    {
        if (m_state->value || m_state->abandoned) return;
        m_state->value = std::move(value);
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        for (const Waiter& waiter : waiters) BeforeInput::post(nullptr, [handle = waiter.handle] { handle.resume(); });
    }

    // Ends every wait without a value, at once (the caller goes on knowing no
    // frame waits any more). A coroutine nobody holds or awaits is destroyed
    // where it stands, none of its code runs; one that another coroutine
    // awaits gets CompleterAbandoned thrown at its co_await, so the whole chain
    // unwinds and is freed; one whose task somebody holds unawaited stays for
    // that holder to free.
    void abandon()
    {
        if (m_state->value || m_state->abandoned) return;
        m_state->abandoned = true;
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        // The state outlives the frames that hold it while they go.
        const std::shared_ptr<State> keep = m_state;
        for (const Waiter& waiter : waiters) waiter.end(waiter.handle);
    }

    struct Awaiter
    {
        std::shared_ptr<typename Completer::State> state;
        bool await_ready() const noexcept { return state->value.has_value() || state->abandoned; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> handle)
        {
            state->waiters.push_back(Waiter{handle, &endWait<Promise>});
        }
        T await_resume()
        {
            if (state->abandoned) throw CompleterAbandoned{};
            return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    struct Waiter
    {
        std::coroutine_handle<> handle;
        void (*end)(std::coroutine_handle<>);
    };
    struct State
    {
        std::optional<T> value;
        bool abandoned = false;
        std::vector<Waiter> waiters;
    };

    template <typename Promise>
    static void endWait(std::coroutine_handle<> handle)
    {
        if constexpr (std::is_base_of_v<QCoro::detail::TaskPromiseBase, Promise>) {
            auto task = std::coroutine_handle<Promise>::from_address(handle.address());
            Promise& promise = task.promise();
            if (!promise.hasAwaitingCoroutine()) {
                // True when its task was dropped: the frame is nobody's.
                if (promise.setDestroyHandle()) task.destroy();
                return;
            }
        }
        handle.resume();
    }

    std::shared_ptr<State> m_state;
};
