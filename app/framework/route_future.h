#pragma once
// What a push or a dialog answers: co_await it for the value the route was
// closed with (an invalid QVariant for none). Dropping it is fine: the route
// stays and simply nobody waits for its value. A route that goes without
// closing (its navigator torn down) ends the flows awaiting it instead of
// resuming them: their code after the co_await never runs.
//
// It is a plain awaitable, not a coroutine, so opening a route never passes
// objects through coroutine parameters (GCC 12 destroys by-value coroutine
// arguments twice when the call sits inside a co_await expression).
#include "framework/completer.h"

#include <QVariant>

#include <qcoro/qcorotask.h>

class RouteFuture
{
public:
    RouteFuture() { m_completer.complete(QVariant()); }
    explicit RouteFuture(Completer<QVariant> completer) : m_completer(std::move(completer)) {}

    bool isCompleted() const { return m_completer.isCompleted(); }
    auto operator co_await() const { return m_completer.operator co_await(); }

private:
    Completer<QVariant> m_completer;
};

// The value as a task, for a continuation bound to a live object:
// QCoro::connect(routeResult(Nav::to(page)), this, ...). Not for use inside a
// co_await expression (see above): co_await the future itself there.
QCoro::Task<QVariant> routeResult(RouteFuture future);
