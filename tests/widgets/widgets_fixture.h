#pragma once
// The kit's window root (see uikit_fixture.h) with a home page under the
// dialogs, active so that fields can take the keyboard focus.
#include "framework/ui/nav.h"
#include "framework/uikit_fixture.h"

#include <qcoro/qcorotask.h>

class KitWindowTest : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1920, 1080), [] { return new QWidget; });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // The page of the top route of the window's navigator.
    template <typename W>
    W* topPage() const
    {
        Route* route = frame->navigator()->topRoute();
        return route ? qobject_cast<W*>(route->page()) : nullptr;
    }
};

// What a route completed with (an invalid value: closed without a result).
struct Awaited
{
    bool done = false;
    QVariant value;
};
inline QCoro::Task<> awaitRoute(RouteFuture future, std::shared_ptr<Awaited> out)
{
    out->value = co_await future;
    out->done = true;
}
inline std::shared_ptr<Awaited> awaitRoute(RouteFuture future)
{
    auto out = std::make_shared<Awaited>();
    awaitRoute(std::move(future), out);
    return out;
}
