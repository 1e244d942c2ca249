#pragma once
// The outcome of a task as a value: what it yielded, or the failure it threw.
// A continuation bound to a live object takes it, so a failed step reaches the
// page that is still there instead of getting lost:
//   QCoro::connect(outcomeOf(ShopAssistantService::queryShoppingGuides()), this,
//                  [this](TaskOutcome<std::vector<ShopSaleManBean>> loaded) { ... });
#include <exception>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

template <class T>
struct TaskOutcome
{
    T value{};
    std::exception_ptr failure;
};

template <>
struct TaskOutcome<void>
{
    std::exception_ptr failure;
};

template <class T>
QCoro::Task<TaskOutcome<T>> outcomeOf(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}
