/*
 * Keeps a stack of pages, each held by a Route and shown in a RouteHost that fills the navigator.
 * insertRoute builds and shows a page on top; detachRoute takes one off at once and leaves the
 * deleting to the event loop. The push and remove calls combine these two, then tell the observers
 * and settle the result that a caller may be awaiting. While a page is being built, its route id
 * lies on a shared stack, so code running then can ask which route it belongs to.
 */
#include "framework/ui/navigator.h"

#include "framework/dependency_container.h"
#include "framework/ui/base_widget.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace {

// Ids start at 1, rise across all navigators and are not reused. A greater id therefore means a
// route opened later, and 0 is free to mean "no route".
quint64 nextRouteId = 1;
// A stack, because building one page may push another, as a nested navigator does with its root
// page. The last entry is the innermost.
QList<quint64>& buildingStack()
{
    static QList<quint64> stack;
    return stack;
}

// Takes the id off again however the block is left, which keeps the entries in pairs.
struct BuildingScope
{
    explicit BuildingScope(quint64 id) { buildingStack().append(id); }
    ~BuildingScope() { buildingStack().removeLast(); }
};

bool transitionsEnabled = true;

// Paints a picture of the page scaled around the centre while the page is
// hidden. It takes the taps meant for the page that is not there yet: left
// to the barrier below, a second tap on the key that opened a dialog would
// close it, even one that refuses taps outside its panel.
class ZoomSnapshot : public QWidget
{
public:
    ZoomSnapshot(const QPixmap& shot, QWidget* parent) : QWidget(parent), m_shot(shot) {}
    void setScale(double scale)
    {
        m_scale = scale;
        update();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is drawn until the first step of the animation gives a scale above zero.
        if (m_scale <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the centre, scales, and moves it back. At width 400 and scale 0.5
        // the picture runs from x = 100 to x = 300.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(m_scale, m_scale);
        painter.translate(-width() / 2.0, -height() / 2.0);
        painter.drawPixmap(rect(), m_shot);
    }

private:
    QPixmap m_shot;
    double m_scale = 0;
};

}  // namespace

bool Transitions::enabled()
{
    return transitionsEnabled;
}

void Transitions::setEnabled(bool enabled)
{
    transitionsEnabled = enabled;
}

// The widget of one route: fills the navigator, paints the barrier and lays
// out the page.
class RouteHost : public QWidget
{
public:
    RouteHost(Route* route, QWidget* parent) : QWidget(parent), m_route(route)
    {
        // With neither a barrier colour nor an opaque page, the host leaves its background alone
        // and the pages below show through.
        setAttribute(Qt::WA_NoSystemBackground, route->options().barrierColor.alpha() == 0 && !route->options().opaque);
    }
    ~RouteHost() override
    {
        // Qt tells of a widget's end before it deletes the widgets inside it:
        // the page goes first here, so that it is disposed while the objects
        // of its route are still there.
        QList<QPointer<QWidget>> inside;
        // Guarded pointers, because deleting one child may delete another; deleting a null pointer
        // then does nothing.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) inside.append(child);
        for (const QPointer<QWidget>& child : inside) delete child.data();
        // Set by detachRoute only. When the navigator itself is destroyed it stays empty, and
        // ~Navigator releases the routes' objects.
        if (afterPages) afterPages();
    }

    // Run once the page has gone with the host.
    std::function<void()> afterPages;

    Route* route() const { return m_route; }

    void layoutPage()
    {
        QWidget* page = m_route ? m_route->page() : nullptr;
        if (!page) return;
        const auto& options = m_route->options();
        // A bottom sheet takes the height it wants, within limits. In a host 600 high, a page
        // wanting 500 with a share of 0.5 gets 300 and starts at y = 300. A share of 0 sets no
        // limit but the host's own height.
        if (options.contentAlignment & Qt::AlignBottom) {
            int h = page->sizeHint().height();
            if (page->hasHeightForWidth()) h = page->heightForWidth(width());
            if (options.maxHeightShare > 0) h = std::min(h, int(height() * options.maxHeightShare));
            h = std::min(h, height());
            page->setGeometry(0, height() - h, width(), h);
        } else {
            page->setGeometry(rect());
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_route) return;
        const QColor color = m_route->options().barrierColor;
        if (color.alpha() == 0) return;
        QPainter(this).fillRect(rect(), color);
    }
    void resizeEvent(QResizeEvent*) override { layoutPage(); }
    // Accepted even though nothing happens: an ignored mouse event goes on to the parent widgets,
    // and from a nested navigator it would reach the host of the page around it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // Only the barrier of the top route closes anything; a host already detached is no longer
        // current.
        if (!m_route || !m_route->options().barrierDismissible || !m_route->isCurrent()) return;
        if (auto* navigator = m_route->navigator()) navigator->removeRoute(m_route);
    }

private:
    // A route's children go before its navigator's widgets: the host can outlive it.
    QPointer<Route> m_route;
};

// The navigator owns the route as its child. The page's owner is the host it is put into.
Route::Route(Navigator* navigator, QWidget* page, RouteOptions options)
    : QObject(navigator), m_id(nextRouteId++), m_navigator(navigator), m_page(page), m_options(std::move(options))
{
}

Route::~Route()
{
    // A route that goes unanswered leaves no flow waiting for it.
    m_result.abandon();
}

quint64 Route::newestId()
{
    return nextRouteId - 1;
}

bool Route::isCurrent() const
{
    // On top of its own navigator only. For a nested page, the routes around it have to be asked
    // as well.
    return m_active && m_navigator && m_navigator->topRoute() == this;
}

Route* Route::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // May be null even when a host is found, since the route object can go before its host.
        if (auto* host = dynamic_cast<const RouteHost*>(w)) return host->route();
    }
    return nullptr;
}

bool Route::isLeaving(const QWidget* widget)
{
    // Looks at every host up to the window, not just the nearest: a page in a nested navigator is
    // leaving too when the page around it is.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto* host = dynamic_cast<const RouteHost*>(w);
        if (host && (!host->route() || !host->route()->isActive())) return true;
    }
    return false;
}

RouteAwareObserver& RouteAwareObserver::program()
{
    static RouteAwareObserver observer;
    return observer;
}

void RouteAwareObserver::subscribe(RouteAware* aware, Route* route)
{
    if (!aware || !route) return;
    auto& list = m_listeners[route->id()];
    // A listener is told didPush when it first subscribes, since its route is normally on the
    // stack by then. Subscribing again to the same route does nothing.
    if (!list.contains(aware)) {
        list.append(aware);
        aware->didPush();
    }
}

void RouteAwareObserver::unsubscribe(RouteAware* aware)
{
    // The lists hold plain pointers, so a listener has to be unsubscribed before it is deleted.
    for (auto& list : m_listeners) list.removeAll(aware);
}

void RouteAwareObserver::didPush(Route* route, Route* previousRoute)
{
    if (previousRoute) {
        // value() returns a copy of the list, so a listener may subscribe or unsubscribe while the
        // loop runs.
        for (auto* aware : m_listeners.value(previousRoute->id())) aware->didPushNext();
    }
    (void)route;
}

void RouteAwareObserver::didPop(Route* route, Route* previousRoute)
{
    if (previousRoute) {
        for (auto* aware : m_listeners.value(previousRoute->id())) aware->didPopNext();
    }
    for (auto* aware : m_listeners.value(route->id())) aware->didPop();
    // The id does not come back, so the list would have no further use.
    m_listeners.remove(route->id());
}

Navigator::Navigator(QWidget* parent) : QWidget(parent) {}

Navigator::~Navigator()
{
    // Routes removed with their navigator do not complete; their objects go,
    // but only after every page: a page above may use an object of a route
    // below it until it is disposed, so the pages go first, the top one first.
    // The flows awaiting them end first, while every page is still there.
    const auto routes = m_routes;
    // Emptied first, so that a page looking at the stack while it is destroyed finds no
    // half-deleted routes.
    m_routes.clear();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) (*it)->m_result.abandon();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        (*it)->m_active = false;
        delete (*it)->m_host;
        (*it)->m_host = nullptr;
    }
    // The Route objects themselves are still alive here; they go with the navigator's other
    // children.
    for (Route* route : routes) Di::onRouteRemoved(route->id());
}

quint64 Navigator::buildingRoute()
{
    return buildingStack().isEmpty() ? 0 : buildingStack().last();
}

// Puts the page on top in a fixed order: route and host first, then the build, the layout, the
// display and last the notices. The page must not be null; the callers check that.
Route* Navigator::insertRoute(QWidget* page, const RouteOptions& options)
{
    Route* previous = topRoute();
    auto* route = new Route(this, page, options);
    // Noted before the new page can take the focus, so that removeRoute can give it back.
    route->m_focusBefore = QApplication::focusWidget();
    auto* host = new RouteHost(route, this);
    route->m_host = host;
    host->setGeometry(rect());
    m_routes.append(route);
    {
        BuildingScope scope(route->id());
        page->setParent(host);
        // Mounted before the layout, because the height of a bottom sheet comes from the built
        // content. Other widgets need no mounting.
        if (auto* base = qobject_cast<BaseWidget*>(page)) base->mount();
        host->layoutPage();
        host->show();
        host->raise();
        page->show();
    }
    updateVisibility();
    animateIn(route);
    // A navigator not on screen leaves the focus where it is.
    if (isVisible()) page->setFocus(Qt::OtherFocusReason);
    for (auto* observer : m_observers) observer->didPush(route, previous);
    emit changed();
    return route;
}

RouteFuture Navigator::push(QWidget* page, const RouteOptions& options)
{
    if (!page) return RouteFuture();
    return RouteFuture(insertRoute(page, options)->m_result);
}

QWidget* Navigator::makeNamedPage(const QString& name, const QVariant& arguments, RouteOptions& options) const
{
    // Also fills the caller's options, so the route carries the name and arguments the page was
    // made from.
    options.settings = RouteSettings(name, arguments);
    QWidget* page = m_factory ? m_factory(options.settings) : nullptr;
    if (!page) qWarning() << "navigator: no route named" << name;
    return page;
}

RouteFuture Navigator::pushNamed(const QString& name, const QVariant& arguments)
{
    RouteOptions options;
    QWidget* page = makeNamedPage(name, arguments, options);
    return page ? push(page, options) : RouteFuture();
}

RouteFuture Navigator::pushReplacement(QWidget* page, const QVariant& result, const RouteOptions& options)
{
    if (!page) return RouteFuture();
    Route* old = topRoute();
    // The new page goes in before the old one comes out, so the stack is not empty in between and
    // observers get the old route as the previous one.
    Route* route = insertRoute(page, options);
    if (old) {
        detachRoute(old);
        for (auto* observer : m_observers) observer->didReplace(route, old);
        // Comes after the stack has changed, so a flow that goes on from here finds the new page
        // on top.
        old->m_result.complete(result);
        emit changed();
    }
    return RouteFuture(route->m_result);
}

RouteFuture Navigator::pushAndRemoveAll(QWidget* page, const RouteOptions& options)
{
    if (!page) return RouteFuture();
    // A copy made before the insert: it leaves out the new route, and detachRoute can change
    // m_routes during the loop. The detached routes are deleted later by the event loop, so the
    // pointers hold until the end of this method.
    const auto old = m_routes;
    Route* route = insertRoute(page, options);
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        detachRoute(*it);
        for (auto* observer : m_observers) observer->didRemove(*it, route);
    }
    // Nobody answers the removed routes: the flows awaiting them end now.
    for (auto it = old.rbegin(); it != old.rend(); ++it) (*it)->m_result.abandon();
    emit changed();
    return RouteFuture(route->m_result);
}

RouteFuture Navigator::pushNamedAndRemoveAll(const QString& name, const QVariant& arguments)
{
    RouteOptions options;
    QWidget* page = makeNamedPage(name, arguments, options);
    return page ? pushAndRemoveAll(page, options) : RouteFuture();
}

bool Navigator::pop(const QVariant& result)
{
    if (!canPop()) return false;
    removeRoute(topRoute(), result);
    return true;
}

// The predicate sees the new top after each pop. If no route satisfies it, the loop ends when
// canPop() refuses.
void Navigator::popUntil(const std::function<bool(const Route*)>& predicate)
{
    while (canPop() && !predicate(topRoute())) pop();
}

void Navigator::removeRoute(Route* route, const QVariant& result)
{
    // A route already removed is not in the list, so a second close does nothing and the first
    // result stands.
    if (!route || !m_routes.contains(route)) return;
    // Read before the route is detached; afterwards another one is on top.
    const bool wasTop = route == topRoute();
    detachRoute(route);
    Route* below = topRoute();
    for (auto* observer : m_observers) {
        if (wasTop)
            observer->didPop(route, below);
        else
            observer->didRemove(route, below);
    }
    // The focus goes back only into the page now on top, and not when a route from the middle of
    // the stack was removed.
    if (wasTop && route->m_focusBefore && below && below->m_host->isAncestorOf(route->m_focusBefore))
        route->m_focusBefore->setFocus(Qt::OtherFocusReason);
    route->m_result.complete(result);
    emit changed();
}

void Navigator::detachRoute(Route* route)
{
    // From here the route is out of the stack and inactive, so Route::isLeaving() is true for its
    // widgets until they are deleted.
    m_routes.removeAll(route);
    route->m_active = false;
    // Hidden now, deleted after the current event (a dialog may be closing
    // itself from one of its own buttons).
    route->m_host->hide();
    // Queued before the route, so the page is destroyed while its Route still exists. The function
    // set below copies the id and does not need the route.
    route->m_host->deleteLater();
    route->deleteLater();
    // The route's objects go with its page, not before: the page uses them
    // until it is disposed.
    route->m_host->afterPages = [id = route->id()] { Di::onRouteRemoved(id); };
    updateVisibility();
}

void Navigator::updateVisibility()
{
    // Everything from the topmost opaque route up is visible; what lies below
    // stays alive but hidden.
    int firstVisible = 0;
    // With an opaque page, a second opaque page and a dialog, the search stops at index 1: the
    // first page is hidden, the other two show. With no opaque route at all, everything shows.
    for (int i = int(m_routes.size()) - 1; i >= 0; --i) {
        if (m_routes[i]->options().opaque) {
            firstVisible = i;
            break;
        }
    }
    for (int i = 0; i < m_routes.size(); ++i) m_routes[i]->m_host->setVisible(i >= firstVisible);
}

void Navigator::animateIn(Route* route)
{
    const auto& options = route->options();
    QWidget* page = route->page();
    // The page is already in its final place and visible, so without a transition there is nothing
    // left to do.
    if (!page || options.transition == RouteTransition::none || !Transitions::enabled()) return;
    RouteHost* host = route->m_host;
    switch (options.transition) {
    case RouteTransition::fade: {
        auto* effect = new QGraphicsOpacityEffect(page);
        effect->setOpacity(0);
        page->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", host);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(options.durationMs);
        animation->setEasingCurve(options.curve);
        QPointer<QWidget> guard(page);
        connect(animation, &QAbstractAnimation::finished, host, [guard] {
            // An effect left in place would send every later repaint of the page through an
            // off-screen picture, even at full opacity.
            if (guard) guard->setGraphicsEffect(nullptr);
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    case RouteTransition::zoom: {
        // Layout changes still waiting are carried out now, so that the picture shows the widgets
        // in their final places.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* snapshot = new ZoomSnapshot(page->grab(), host);
        snapshot->setGeometry(page->geometry());
        page->hide();
        snapshot->show();
        snapshot->raise();
        auto* animation = new QVariantAnimation(host);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(options.durationMs);
        animation->setEasingCurve(options.curve);
        connect(animation, &QVariantAnimation::valueChanged, snapshot,
                [snapshot](const QVariant& v) { snapshot->setScale(v.toDouble()); });
        QPointer<QWidget> guard(page);
        // The real page returns only when the zoom has ended; until then the snapshot stands in
        // its place and takes the taps.
        connect(animation, &QAbstractAnimation::finished, host, [guard, snapshot] {
            snapshot->deleteLater();
            if (guard) guard->show();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    case RouteTransition::slideUp:
    case RouteTransition::slideDown: {
        const QPoint end = page->pos();
        // Starts just outside the host. In a host 600 high, a page 200 high resting at y = 400
        // slides up from y = 600, or down from y = -200.
        const QPoint start = options.transition == RouteTransition::slideUp ? QPoint(end.x(), host->height())
                                                                            : QPoint(end.x(), -page->height());
        // Moved at once, so that the page is not drawn in its end position before the animation
        // begins.
        page->move(start);
        auto* animation = new QPropertyAnimation(page, "pos", host);
        animation->setStartValue(start);
        animation->setEndValue(end);
        animation->setDuration(options.durationMs);
        animation->setEasingCurve(options.curve);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    case RouteTransition::none: break;
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hosts are in no layout and have to be sized by hand, hidden ones too, so that they fit when
    // they show again. Each host then lays out its own page.
    for (Route* route : m_routes) route->m_host->setGeometry(rect());
}

void Navigator::addObserver(RouteObserver* observer)
{
    // Added once only, so no observer is told twice. The pointers are plain: an observer has to be
    // removed before it is deleted.
    if (observer && !m_observers.contains(observer)) m_observers.append(observer);
}

void Navigator::removeObserver(RouteObserver* observer)
{
    m_observers.removeAll(observer);
}

Navigator* Navigator::of(const QWidget* context)
{
    // The parents come first: for a nested navigator this gives the one around it. A navigator
    // with none around it gives itself, through the check after the loop.
    for (QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
    }
    if (auto* self = qobject_cast<Navigator*>(const_cast<QWidget*>(context))) return self;
    return nullptr;
}

Navigator* Navigator::rootOf(const QWidget* context)
{
    Navigator* found = nullptr;
    // Starts at the widget itself and keeps overwriting the result, so the outermost navigator is
    // the one left.
    for (QWidget* w = const_cast<QWidget*>(context); w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) found = navigator;
    }
    return found;
}
