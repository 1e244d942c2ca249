#include "routes/main/main_page.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/global.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/account/service/enter_shop_flow.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "routes/common/service/petty_cash_service.h"
#include "utils/sp_util.h"
#include "routes/common/global_controller.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/main/home_page.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/speech/speech_tts_manager.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "utils/log_util.h"

const QString MainPage::kLoginRouteName = QStringLiteral("/login");

BaseWidgetState* MainPage::getState()
{
    return new _MainPageState();
}

void MainPage::keyPressEvent(QKeyEvent* event)
{
    // The platform's back action: the Back key (keyboards and remote controls that have one).
    if (event->key() == Qt::Key_Back) {
        if (auto* mainState = static_cast<_MainPageState*>(state())) mainState->onWillPop();
        event->accept();
        return;
    }
    BaseWidget::keyPressEvent(event);
}

void MainPage::mousePressEvent(QMouseEvent* event)
{
    // The mouse's back button counts as the back action too.
    if (event->button() == Qt::BackButton) {
        if (auto* mainState = static_cast<_MainPageState*>(state())) mainState->onWillPop();
        event->accept();
        return;
    }
    BaseWidget::mousePressEvent(event);
}

void _MainPageState::initState()
{
    _globalController = new GlobalController();
    // Not permanent: removed with the route "/main", so a new login starts afresh.
    Di::put(_globalController);
    // The shop's configuration services, loaded once the page is built.
    ShopConfigurationLoader::putServices();
    m_configurationLoader = new ShopConfigurationLoader(this);

    // The till's member: the goods pages, the carts and hang orders read it.
    Di::put(new MemberController(loadingProxy()));
    // Payments and refunds tell the order list to reload through it.
    Di::put(new OfflineOrderController());

    m_unauthorizedSubscription =
        EventManager::on<UnauthorizedEvent>([this](const UnauthorizedEvent& event) { onUnauthorized(event); });

    // Not awaited: the engine is set up while the page builds.
    SpeechTtsManager::_getInstance().initTts();
}

QWidget* _MainPageState::build()
{
    // The home page is made once and carried into every rebuild, so its tab
    // pages keep their state.
    if (!m_homePage) {
        m_homePage = new HomePage();
        m_homePage->mount();
    }
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_homePage);
    return content;
}

void _MainPageState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    m_configurationLoader->queryConfiguration(loadingProxy(), whileAlive(this, &_MainPageState::showPettyCashDialog));
    updateUserCurrentShopId();
}

void _MainPageState::updateUserCurrentShopId()
{
    // Not awaited: the page goes on while the back end learns the shop.
    (void)EnterShopFlow::updateUserCurrentShopId(loadingProxy(), Global::getShopId());
}

void _MainPageState::showPettyCashDialog()
{
    // An expired token is reported by a queued event, which may still be on its
    // way when the last load ends: it is delivered before this queued call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A session that ended while the loads ran has no till to fill.
            if (m_sessionEnded || !SpUtil::getBool(QStringLiteral("isLogin")).value_or(false)) return;
            // Runs on by itself; the service outlives the page.
            PettyCashService::getInstance().showPettyCashDialog(&PettyCashDialog::showForPettyCashService);
        },
        Qt::QueuedConnection);
}

bool _MainPageState::onWillPop()
{
    const qint64 now = Clock::instance().nowMs();
    const bool allowed = now - lastBackPressTime < MainPage::kBackPressIntervalMs;
    lastBackPressTime = now;
    if (!allowed) {
        ToastMan::show(trKey(QStringLiteral("str_zdycfh")));
        return false;
    }
    // Closing the last route closes the window, and with it the program.
    Navigator* navigator = Navigator::of(widget());
    if (navigator && navigator->canPop())
        navigator->pop();
    else if (QWidget* window = widget()->window())
        window->close();
    return true;
}

void _MainPageState::onUnauthorized(const UnauthorizedEvent& event)
{
    // Every request in flight may answer -1: the first one ends the session.
    if (m_sessionEnded) return;
    m_sessionEnded = true;
    MLog::d(QStringLiteral("MainPage 》》》登录状态失效，返回登录页"));
    hideLoading(true);
    Global::cleanUserCacheData();
    if (event.message && !event.message->isEmpty()) ToastMan::show(event.message);
    Nav::offAllNamed(MainPage::kLoginRouteName);
}

void _MainPageState::dispose()
{
    m_unauthorizedSubscription.cancel();
    SpeechTtsManager::_getInstance().stop();
}
