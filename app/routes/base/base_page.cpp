/*
 * Carries a page from creation to disposal. initState() starts listening for ClosePageEvent and
 * puts the route subscription off to the next event-loop turn; dispose() ends both, with
 * m_routeSubscribed telling whether the second ever happened.
 */
#include "routes/base/base_page.h"

#include "eventbus/event_bus_bean.h"
#include "utils/log_util.h"

#include <QTimer>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString BasePageState::pageIdentity() const
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free; if it fails, the raw type name
    // is used. typeid(*this) names the derived page, not this base.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                std::free);
    const QString type = status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(*this).name());
    // Keeps 20 bits of the address above its lowest four, at most five hex digits: 0x12345670
    // gives "34567". Two pages may share a hash.
    const auto hash = static_cast<quint32>(reinterpret_cast<quintptr>(this) >> 4) & 0xFFFFF;
    return type + QLatin1Char('#') + QString::number(hash, 16).rightJustified(5, QLatin1Char('0'));
}

void BasePageState::initState()
{
    closePageEventSubscription = EventManager::on<ClosePageEvent>([this](const ClosePageEvent&) {
        MLog::d(pageIdentity() + QStringLiteral(" : 事件总线 ：关闭页面..."));
        if (Navigator* navigator = Navigator::of(context())) navigator->pop();
    });
    MLog::d(pageIdentity() + QStringLiteral(" onCreate"));
    // The page is put into its route after its creation step.
    QTimer::singleShot(0, this, [this] { subscribeToRoute(); });
}

void BasePageState::subscribeToRoute()
{
    // Keeps a second call from subscribing twice, and a page no longer mounted when the timer
    // fires from subscribing at all.
    if (m_routeSubscribed || !mounted()) return;
    if (Route* route = Route::of(context())) {
        m_routeSubscribed = true;
        RouteAwareObserver::program().subscribe(this, route);
        didPush();
    }
}

void BasePageState::didPush()
{
    MLog::d(pageIdentity() + QStringLiteral(" onStart"));
}

void BasePageState::onBuildFinish()
{
    MLog::d(pageIdentity() + QStringLiteral(" isBuildFinish = ") + MLog::toLogText(isBuildFinish));
    MLog::d(pageIdentity() + QStringLiteral(" onResume"));
    BaseWidgetState::onBuildFinish();
}

void BasePageState::dispose()
{
    // The listener captures this, so it must not outlive the page.
    closePageEventSubscription.cancel();
    if (m_routeSubscribed) RouteAwareObserver::program().unsubscribe(this);
    m_routeSubscribed = false;
    MLog::d(pageIdentity() + QStringLiteral(" onDestory"));
}

QWidget* BasePageState::filled(QWidget* child, QColor colour)
{
    auto* box = new QWidget;
    // A fully transparent colour paints nothing, so what lies behind shows through.
    box->setAutoFillBackground(colour.alpha() > 0);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null child leaves an empty coloured box; otherwise the layout makes the box the child's
    // parent.
    if (child != nullptr) layout->addWidget(child);
    return box;
}
