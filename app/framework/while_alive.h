#pragma once
// A callback bound to a live object: it runs only while `context` exists and
// gets it as its first argument, so a closed page is never touched and no
// caller re-checks a pointer by hand.
//   options.onTap = whileAlive(this, [](auto* self) { self->unBind(); });
//   options.onTap = whileAlive(this, &_UserCenterPageState::unBind);
// Continuations of coroutines use QCoro::connect(task, context, ...) instead.
#include <QPointer>

#include <functional>
#include <utility>

template <class Context, class Function>
auto whileAlive(Context* context, Function function)
{
    return [guard = QPointer<Context>(context), function = std::move(function)](auto&&... args) {
        if (Context* self = guard.data()) std::invoke(function, self, std::forward<decltype(args)>(args)...);
    };
}
