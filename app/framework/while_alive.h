#pragma once
// A callback bound to a live object: it runs only while `context` exists and
// gets it as its first argument, so a closed page is never touched and no
// caller re-checks a pointer by hand.
//   options.onTap = whileAlive(this, [](auto* self) { self->unBind(); });
//   options.onTap = whileAlive(this, &_UserCenterPageState::unBind);
// Continuations of coroutines use QCoro::connect(task, context, ...) instead,
// or continueWhileAlive where the caller awaits the whole step.
#include <QPointer>

#include <functional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

template <class Context, class Function>
auto whileAlive(Context* context, Function function)
{
    return [guard = QPointer<Context>(context), function = std::move(function)](auto&&... args) {
        if (Context* self = guard.data()) std::invoke(function, self, std::forward<decltype(args)>(args)...);
    };
}

namespace while_alive_detail {
template <class Function, class Context, class T>
struct Continuation
{
    using type = std::invoke_result_t<Function&, Context*, T&&>;
};
template <class Function, class Context>
struct Continuation<Function, Context, void>
{
    using type = std::invoke_result_t<Function&, Context*>;
};
template <class R>
struct Awaited
{
    using type = R;
};
template <class U>
struct Awaited<QCoro::Task<U>>
{
    using type = U;
};
}  // namespace while_alive_detail

// The awaitable form of QCoro::connect(task, context, continuation): awaits
// `task`, then runs `continuation(context, result)` (or `continuation(context)`
// for a task without result) only while `context` exists. It completes with
// what the continuation returned (awaited first when that is a task), or with a
// default-made value when the context went away meanwhile. A failure of the
// task or of the continuation reaches the caller, whose handler must not touch
// the context.
//   auto load = continueWhileAlive(this, ShopSettingsService::queryButtonList(),
//                                  &CashierConfigurationService::_readButtonList);
//   co_await std::move(load);
// (Tasks are named before they are awaited: GCC 12 mishandles temporaries
// inside a co_await expression.)
template <class Context, class T, class Function,
          class Returned = typename while_alive_detail::Continuation<Function, Context, T>::type,
          class Result = typename while_alive_detail::Awaited<Returned>::type>
QCoro::Task<Result> continueWhileAlive(Context* context, QCoro::Task<T> task, Function continuation)
{
    const QPointer<Context> guard(context);
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        Context* self = guard.data();
        if (!self) co_return Result();
        if constexpr (std::is_same_v<Returned, Result>) {
            co_return std::invoke(continuation, self);
        } else {
            auto next = std::invoke(continuation, self);
            co_return co_await std::move(next);
        }
    } else {
        T value = co_await std::move(task);
        Context* self = guard.data();
        if (!self) co_return Result();
        if constexpr (std::is_same_v<Returned, Result>) {
            co_return std::invoke(continuation, self, std::move(value));
        } else {
            auto next = std::invoke(continuation, self, std::move(value));
            co_return co_await std::move(next);
        }
    }
}
