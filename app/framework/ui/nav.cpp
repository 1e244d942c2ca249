/*
 * Finds the navigator a call is meant for, by id or as the root of the current window, and passes
 * the call on to it. Pages handed in belong to these calls: with no navigator to take one, it is
 * deleted and an empty RouteFuture comes back.
 */
#include "framework/ui/nav.h"

#include "framework/ui/app_frame.h"

#include <QHash>
#include <QPointer>

namespace {
// Guarded pointers: the entry of a deleted navigator stays but reads as null, and nested() then
// puts a new navigator in its place.
QHash<int, QPointer<Navigator>>& nestedNavigators()
{
    static QHash<int, QPointer<Navigator>> map;
    return map;
}
}  // namespace

Navigator* Nav::root()
{
    AppFrame* frame = AppFrame::current();
    return frame ? frame->navigator() : nullptr;
}

Navigator* Nav::byId(int id)
{
    return nestedNavigators().value(id).data();
}

Navigator* Nav::navigator(std::optional<int> id)
{
    // An id without a living navigator gives nullptr and does not fall back to the root.
    return id ? byId(*id) : root();
}

RouteFuture Nav::to(QWidget* page, std::optional<int> id, const RouteOptions& options)
{
    Navigator* target = navigator(id);
    if (!target) {
        delete page;
        return RouteFuture();
    }
    return target->push(page, options);
}

RouteFuture Nav::toNamed(const QString& name, const QVariant& arguments)
{
    Navigator* target = root();
    // There is no page to delete here: it is only made from the name inside the navigator.
    if (!target) return RouteFuture();
    return target->pushNamed(name, arguments);
}

RouteFuture Nav::off(QWidget* page, std::optional<int> id, const QVariant& result)
{
    Navigator* target = navigator(id);
    if (!target) {
        delete page;
        return RouteFuture();
    }
    return target->pushReplacement(page, result);
}

RouteFuture Nav::offAll(QWidget* page, std::optional<int> id)
{
    Navigator* target = navigator(id);
    if (!target) {
        delete page;
        return RouteFuture();
    }
    return target->pushAndRemoveAll(page);
}

RouteFuture Nav::offAllNamed(const QString& name, const QVariant& arguments)
{
    Navigator* target = root();
    if (!target) return RouteFuture();
    return target->pushNamedAndRemoveAll(name, arguments);
}

bool Nav::back(const QVariant& result, std::optional<int> id)
{
    Navigator* target = navigator(id);
    return target && target->pop(result);
}

RouteFuture Nav::dialog(QWidget* dialog, const DialogOptions& options)
{
    Navigator* target = root();
    if (!target) {
        delete dialog;
        return RouteFuture();
    }
    RouteOptions route;
    route.settings.name = options.name;
    // Not opaque, so the pages below stay visible under the barrier.
    route.opaque = false;
    route.dialog = true;
    route.barrierColor = options.barrierColor;
    route.barrierDismissible = options.barrierDismissible;
    route.transition = options.transition;
    route.durationMs = options.durationMs;
    route.curve = options.curve;
    return target->push(dialog, route);
}

Navigator* Nav::nested(int id, const std::function<QWidget*()>& rootPage)
{
    // A living navigator comes back with its stack as it is, and rootPage is not called.
    if (Navigator* existing = byId(id)) return existing;
    auto* navigator = new Navigator();
    navigator->setNavigatorId(id);
    // Registered before the root page is made, so a page that asks for this id while being made
    // finds this navigator and not a second one.
    nestedNavigators().insert(id, navigator);
    if (rootPage) {
        RouteOptions options;
        options.settings.name = QStringLiteral("/");
        (void)navigator->push(rootPage(), options);
    }
    return navigator;
}
