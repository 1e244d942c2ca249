#pragma once
// A one-shot result that coroutines can co_await: the navigator completes it
// when a route closes. Waiters resume from the event loop, after the code that
// completed it has finished, so a dialog's own close work runs first.
#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

template<typename T>
class Completer {
public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }

    // Completes once; later calls are ignored.
    void complete(T value)
    {
        if (m_state->value) return;
        m_state->value = std::move(value);
        auto waiters = std::move(m_state->waiters);
        m_state->waiters.clear();
        for (auto handle : waiters) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        std::shared_ptr<typename Completer::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};
