#pragma once
// The navigator: a stack of routes inside a widget. A route holds one page
// (any widget) and completes with a result when it is popped; push() awaits
// that result. Dialog routes are see-through and lie over the page below with
// an optional barrier colour. Named routes come from a factory. Navigators can
// nest: a pane of a page may hold its own navigator, addressed by a fixed id
// (see Nav).
#include "framework/completer.h"
#include "framework/route_future.h"
#include "framework/ui/transitions.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class Navigator;
class RouteHost;

struct RouteSettings
{
    // A constructor of its own keeps this type out of aggregate initialisation,
    // which GCC 12 miscompiles for temporaries inside co_await expressions.
    RouteSettings() {}
    RouteSettings(QString name, QVariant arguments = {}) : name(std::move(name)), arguments(std::move(arguments)) {}

    QString name;
    QVariant arguments;
};

struct RouteOptions
{
    RouteOptions() {}  // not an aggregate: see RouteSettings

    RouteSettings settings;
    RouteTransition transition = RouteTransition::none;
    int durationMs = 300;
    QEasingCurve curve = QEasingCurve::Linear;
    // An opaque route hides the routes below it; dialogs are not opaque.
    bool opaque = true;
    // A dialog over the page (Nav::dialog, a bottom sheet): it asks something
    // of the cashier, and keys typed while the window waited never reach it
    // (HeldKeys): a scan is aimed at the page, not at a question.
    bool dialog = false;
    QColor barrierColor = Qt::transparent;
    // A tap on the barrier (outside the content) pops the route without a result.
    bool barrierDismissible = false;
    // 0: the content fills the route; Qt::AlignBottom: full width at its own height, at the bottom.
    Qt::Alignment contentAlignment = {};
    // At most this share of the route's height for bottom-aligned content (0: no limit).
    double maxHeightShare = 0;
};

class Route : public QObject
{
    Q_OBJECT
public:
    ~Route() override;
    quint64 id() const { return m_id; }
    const RouteSettings& settings() const { return m_options.settings; }
    const RouteOptions& options() const { return m_options; }
    QWidget* page() const { return m_page; }
    Navigator* navigator() const { return m_navigator; }
    bool isCurrent() const;
    bool isActive() const { return m_active; }

    // The route that holds the widget (the innermost one), or nullptr.
    static Route* of(const QWidget* widget);
    // The widget lies in a route that has been removed and waits to be deleted.
    static bool isLeaving(const QWidget* widget);
    // The id of the newest route made so far (ids only grow; 0: none yet).
    static quint64 newestId();

private:
    friend class Navigator;
    Route(Navigator* navigator, QWidget* page, RouteOptions options);

    quint64 m_id;
    Navigator* m_navigator;
    QPointer<QWidget> m_page;
    RouteOptions m_options;
    RouteHost* m_host = nullptr;
    QPointer<QWidget> m_focusBefore;
    Completer<QVariant> m_result;
    bool m_active = true;
};

// Told about every change of the stacks it observes.
class RouteObserver
{
public:
    virtual ~RouteObserver() = default;
    virtual void didPush(Route* route, Route* previousRoute)
    {
        (void)route;
        (void)previousRoute;
    }
    virtual void didPop(Route* route, Route* previousRoute)
    {
        (void)route;
        (void)previousRoute;
    }
    virtual void didRemove(Route* route, Route* previousRoute)
    {
        (void)route;
        (void)previousRoute;
    }
    virtual void didReplace(Route* newRoute, Route* oldRoute)
    {
        (void)newRoute;
        (void)oldRoute;
    }
};

// A page that wants to hear about its own route.
class RouteAware
{
public:
    virtual ~RouteAware() = default;
    virtual void didPush() {}
    virtual void didPop() {}
    virtual void didPushNext() {}
    virtual void didPopNext() {}
};

// An observer that pages subscribe to for their route.
class RouteAwareObserver : public RouteObserver
{
public:
    // The one observer of the program's window: the main window hands it to its
    // frame, and pages subscribe to it for their route.
    static RouteAwareObserver& program();

    void subscribe(RouteAware* aware, Route* route);
    void unsubscribe(RouteAware* aware);
    void didPush(Route* route, Route* previousRoute) override;
    void didPop(Route* route, Route* previousRoute) override;

private:
    QHash<quint64, QList<RouteAware*>> m_listeners;
};

class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The fixed id of a nested navigator (0 for the root of a window).
    int navigatorId() const { return m_id; }
    void setNavigatorId(int id) { m_id = id; }

    // Makes the page of a named route; nullptr for an unknown name.
    using RouteFactory = std::function<QWidget*(const RouteSettings&)>;
    void setRouteFactory(RouteFactory factory) { m_factory = std::move(factory); }

    // Pushes the page (the navigator takes it) and completes with the value it
    // is popped with (an invalid QVariant for none).
    RouteFuture push(QWidget* page, const RouteOptions& options = {});
    RouteFuture pushNamed(const QString& name, const QVariant& arguments = {});
    // Replaces the top route; the replaced route completes with `result`.
    RouteFuture pushReplacement(QWidget* page, const QVariant& result = {}, const RouteOptions& options = {});
    // Replaces the whole stack by the page. The removed routes do not complete:
    // the flows awaiting them end (see Completer::abandon).
    RouteFuture pushAndRemoveAll(QWidget* page, const RouteOptions& options = {});
    RouteFuture pushNamedAndRemoveAll(const QString& name, const QVariant& arguments = {});

    // Pops the top route with the result; false (and nothing happens) when it is the last one.
    bool pop(const QVariant& result = {});
    bool canPop() const { return m_routes.size() > 1; }
    // Pops until the predicate holds for the top route (never the last route).
    void popUntil(const std::function<bool(const Route*)>& predicate);
    // Removes a route anywhere in the stack; it completes with `result`.
    void removeRoute(Route* route, const QVariant& result = {});

    int depth() const { return int(m_routes.size()); }
    Route* topRoute() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }
    QList<Route*> routes() const { return m_routes; }

    void addObserver(RouteObserver* observer);
    void removeObserver(RouteObserver* observer);

    // The nearest navigator that holds the widget, or nullptr.
    static Navigator* of(const QWidget* context);
    // The outermost navigator that holds the widget, or nullptr.
    static Navigator* rootOf(const QWidget* context);
    // The route whose page is being created or built now (0 when none); the
    // dependency container gives new objects to it.
    static quint64 buildingRoute();

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Route* insertRoute(QWidget* page, const RouteOptions& options);
    QWidget* makeNamedPage(const QString& name, const QVariant& arguments, RouteOptions& options) const;
    void detachRoute(Route* route);
    void updateVisibility();
    void animateIn(Route* route);

    int m_id = 0;
    RouteFactory m_factory;
    QList<Route*> m_routes;
    QList<RouteObserver*> m_observers;
};
