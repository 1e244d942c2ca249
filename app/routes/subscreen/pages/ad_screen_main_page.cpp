/*
 * Asks the host for the session token and the display's orientation, then lays out the
 * advertisements and the cart and settlement panel to match. The token request starts in initState
 * and the orientation request once the build has finished; until the orientation is answered the
 * page is blank. In portrait, a cart event is stored and then turned into the vertical mode
 * controller's flag, which decides whether the panel is laid over the advertisements.
 */
#include "routes/subscreen/pages/ad_screen_main_page.h"

#include "eventbus/event_bus_bean.h"
#include "routes/subscreen/advertisement_service.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/pages/advertisement_page.h"
#include "routes/subscreen/pages/settle_info_page.h"
#include "routes/subscreen/settle_info_handler.h"
#include "routes/subscreen/vertical_mode_controller.h"
#include "routes/subscreen/widget/qr_code_view.h"
#include "utils/sp_util.h"
#include "widgets/nested_route_navigator.h"

#include <QHBoxLayout>

BaseWidgetState* AdScreenMainPage::getState()
{
    return new AdScreenMainPageState();
}

void AdScreenMainPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Made before anything is built and parented to this state: buildContentWidget and the cart
    // handler both use it without a null check.
    verticalModeController = new VerticalModeController(this);
    auto start = initHttp();
    (void)start;
}

QCoro::Task<void> AdScreenMainPageState::initHttp()
{
    auto askToken = NativeMethodChannelFroSubScreen::getInstance().getAccessToken();
    const std::optional<QString> token = co_await askToken;
    // Without a token the client stays unset and no advertisement is asked for.
    if (!token) co_return;
    AdvertisementService::startSession(*token);
}

void AdScreenMainPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    auto direction = initUiDirection();
    (void)direction;
}

QCoro::Task<void> AdScreenMainPageState::initUiDirection()
{
    const QPointer<AdScreenMainPageState> self(this);
    auto ask = NativeMethodChannelFroSubScreen::getInstance().subScreenUiDirection();
    const std::optional<int64_t> direction = co_await ask;
    // The page may be gone by the time the host answers. Without an answer uiDirection stays unset
    // and the blank page remains.
    if (!self || !direction) co_return;
    SpUtil::putInt(QStringLiteral("subScreenUiDirection"), *direction);
    uiDirection = direction;
    if (*direction == 1) {
        m_cartSubscription =
            EventManager::on<ShopCartOrderChangedEvent>([this](const ShopCartOrderChangedEvent& event) {
                shopCartOrderInfoMessage = event.message;
                // The message is kept even while isVisible is false, but the panel's flag is then
                // left as it was.
                if (!isVisible) return;
                verticalModeController->isShowShopCartView.set(
                    !SettleInfoHandler::checkShopCartOrderInfoEmpty(shopCartOrderInfoMessage.get()));
            });
    }
    onRefreshState();
}

void AdScreenMainPageState::dispose()
{
    // The cart handler captures a raw this, so the subscription has to end before the state is
    // torn down.
    m_cartSubscription.cancel();
    BaseNoTitlePageState::dispose();
}

QWidget* AdScreenMainPageState::buildContentWidget(QWidget*)
{
    if (!uiDirection) return new QWidget;
    if (*uiDirection == 0) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The stretch factors add up to 1406 + 514 = 1920: on a row 1920 pixels wide the
        // advertisements get 1406 and the panel 514.
        layout->addWidget(NestedRouteNavigator::build([] { return new AdvertisementPage(); },
                                                      AdScreenMainPage::kAdvertisementNavigatorId),
                          1406);
        layout->addWidget(
            NestedRouteNavigator::build([] { return new SettleInfoPage(); }, AdScreenMainPage::kSettleInfoNavigatorId),
            514);
        return row;
    }
    auto* stack = new LayerStack;
    stack->setObjectName(QStringLiteral("adScreenPortrait"));
    VerticalModeController* controller = verticalModeController;
    stack->addLayer(NestedRouteNavigator::build([controller] { return new AdvertisementPage(controller); },
                                                AdScreenMainPage::kAdvertisementNavigatorId));
    // Read while building, so the page redraws when the panel comes or goes.
    if (verticalModeController->isShowShopCartView.value()) {
        auto* panel = new VerticalSettleInfoPage(shopCartOrderInfoMessage);
        panel->setObjectName(QStringLiteral("verticalSettleInfoPage"));
        stack->addLayer(panel);
    }
    return stack;
}
