#pragma once
// Navigation from anywhere: the current window's root navigator, nested
// navigators by their fixed ids, and dialogs as routes over the whole window.
//
//   QVariant chosen = co_await Nav::to(new DetailsPage(order), 6001);
//   if (chosen.toBool()) reload();
//   Nav::back(QVariant(1), 7004);
#include "framework/ui/navigator.h"

#include <optional>

struct DialogOptions
{
    DialogOptions() {}  // not an aggregate: see RouteSettings

    // 54 % black unless the caller gives another colour.
    QColor barrierColor = QColor(0, 0, 0, 138);
    bool barrierDismissible = true;
    RouteTransition transition = RouteTransition::fade;
    int durationMs = 300;
    QEasingCurve curve = QEasingCurve::OutCubic;
    QString name;
};

class Nav
{
public:
    // The root navigator of the current window (nullptr without a window).
    static Navigator* root();
    // The navigator registered under the id, or nullptr when none is alive.
    static Navigator* byId(int id);
    // The navigator registered under the id, or the root without an id.
    static Navigator* navigator(std::optional<int> id = std::nullopt);

    static RouteFuture to(QWidget* page, std::optional<int> id = std::nullopt, const RouteOptions& options = {});
    static RouteFuture toNamed(const QString& name, const QVariant& arguments = {});
    // Replaces the top page of the stack.
    static RouteFuture off(QWidget* page, std::optional<int> id = std::nullopt, const QVariant& result = {});
    // Replaces the whole stack with the page.
    static RouteFuture offAll(QWidget* page, std::optional<int> id = std::nullopt);
    static RouteFuture offAllNamed(const QString& name, const QVariant& arguments = {});
    // Pops the top page with the result; false when there is nothing to pop.
    static bool back(const QVariant& result = {}, std::optional<int> id = std::nullopt);

    // Shows the widget as a dialog route over the whole window on the root
    // navigator and completes with the value it is closed with.
    static RouteFuture dialog(QWidget* dialog, const DialogOptions& options = {});

    // The navigator of a fixed id: the registered one while it is alive (a
    // rebuilt pane puts it in its new place and keeps its pages), else a new
    // one showing the root page without transition.
    static Navigator* nested(int id, const std::function<QWidget*()>& rootPage);
};
