/*
 * Builds the root of a window: the shared size and translation state is filled and the navigator
 * and overlay are prepared before the home page is pushed, so its first build already finds its
 * scale, texts, routes and observers. Later resizes and locale changes update the same shared
 * state, which re-runs the builds that depend on it. Live frames are also kept in a list, through
 * which current() finds the newest.
 */
#include "framework/ui/app_frame.h"

#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/ui/chinese_standard_localizations.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/question_guard.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>

namespace {
QList<QPointer<AppFrame>>& frames()
{
    static QList<QPointer<AppFrame>> list;
    return list;
}
}  // namespace

AppFrame::AppFrame(AppFrameOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_navigator(new Navigator(this)), m_overlay(nullptr)
{
    frames().append(this);
    SizeAdapter::setup(m_options.designSize);
    SizeAdapter::setWindowSize(size());
    if (m_options.translations) Translations::setKeys(*m_options.translations);
    Translations::setFallbackLocale(m_options.fallbackLocale);
    Translations::setLocale(m_options.locale.value_or(LocaleCode::fromLocale(QLocale::system())));
    _ChineseDelegate::apply(Translations::locale());

    // The route being built wins over the top one, and 0 means there is no route. The lambda
    // captures no frame and asks current() each time, so it can outlive this one.
    Di::setCurrentRouteProvider([] {
        if (quint64 building = Navigator::buildingRoute()) return building;
        AppFrame* frame = AppFrame::current();
        Route* top = frame ? frame->navigator()->topRoute() : nullptr;
        return top ? top->id() : quint64(0);
    });

    const auto routes = m_options.routes;
    m_navigator->setRouteFactory([routes](const RouteSettings& settings) -> QWidget* {
        auto it = routes.constFind(settings.name);
        return it == routes.constEnd() ? nullptr : (*it)(settings);
    });
    for (auto* observer : m_options.routeObservers) m_navigator->addObserver(observer);
    m_navigator->setGeometry(rect());
    m_overlay = new OverlaySlot(this);
    // The overlay slot's filter, the application's, sees the input first: the
    // keys it holds during a wait never come here.
    new QuestionGuard(this, m_overlay);
    updateTitle();

    if (m_options.home) {
        RouteOptions home;
        home.settings.name = QStringLiteral("/");
        (void)m_navigator->push(m_options.home(), home);
    }
}

AppFrame::~AppFrame()
{
    // Taken off the list first, so current() no longer returns this frame while its pages are torn
    // down.
    frames().removeAll(this);
    // The navigator goes first, so that its pages' objects leave the container
    // while the frame still exists.
    delete m_navigator;
    m_navigator = nullptr;
}

AppFrame* AppFrame::current()
{
    for (auto it = frames().rbegin(); it != frames().rend(); ++it) {
        if (*it) return *it;
    }
    return nullptr;
}

void AppFrame::relocalise(const LocaleCode& locale)
{
    Translations::setLocale(locale);
    _ChineseDelegate::apply(locale);
    // The title is looked up with textFor(), which records no dependency, so it is refreshed by
    // hand.
    updateTitle();
}

void AppFrame::updateTitle()
{
    if (!m_options.titleKey.isEmpty())
        setWindowTitle(Translations::textFor(m_options.titleKey, Translations::locale()));
}

void AppFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size is published before the children are laid out, so listeners already see the new
    // factors. The overlay is null until the constructor has made it, hence the check below.
    SizeAdapter::setWindowSize(event->size());
    if (m_navigator) m_navigator->setGeometry(rect());
    if (m_overlay) m_overlay->relayout();
}

void AppFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) relocalise(LocaleCode::fromLocale(locale()));
}
