/*
 * Wraps the awaitable in a task that yields the route's closing value.
 */
#include "framework/route_future.h"

QCoro::Task<QVariant> routeResult(RouteFuture future)
{
    co_return co_await future;
}
