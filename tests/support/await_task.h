#pragma once
// Blocking wait for a coroutine in tests. QCoro::waitFor of QCoro 0.8 never
// returns when the task throws (the exception is lost with the wait); this one
// rethrows it.

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

template <class T>
T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
        }());
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                value.emplace(co_await std::move(task));
            } catch (...) {
                failure = std::current_exception();
            }
        }());
        if (failure) std::rethrow_exception(failure);
        return std::move(*value);
    }
}
