/*
 * Builds the stock-in tab and connects the stock cart with the scanner, the dialogs and the
 * labels. initState registers the cart, gives it the callbacks that ask for a quantity and for the
 * confirmation, and creates the scanner and the row list, which buildContentWidget relies on. A
 * scanned code goes through StockScanAction into the registered cart; the cart's committed signal
 * then updates the rows and its version the summary. The buttons act on the cart and leave the
 * redrawing to those two paths.
 */
#include "routes/setting/management/stock_management_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/native_method_channel.h"
#include "common/native_state_controller.h"
#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/navigator.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/dialog/ware_house_dialog.h"
#include "routes/cashier/common/service/scan_order.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/retail/widget/retail_operation_button.h"
#include "routes/common/global_controller.h"
#include "routes/member/member_controller.h"
#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"
#include "routes/setting/management/pages/stock_goods_pages.h"
#include "routes/setting/management/service/stock_scan_action.h"
#include "routes/setting/management/widget/stock_cart_goods_item_widget.h"
#include "models/amount.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_switch.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/text_fit.h"
#include "widgets/text_field_controller.h"

namespace {

const QColor kStockInButton(0xFF6C7DFF);

using WareHouseChoice = StockCartForRetailController::WareHouseChoice;

// Shows the confirmation with the cart's figures and turns its QVariant answer into a typed
// choice. An invalid answer becomes nullopt, so the cart can tell "no choice" from a choice.
QCoro::Task<std::optional<WareHouseChoice>> askWareHouse(WareHouseSummary summary)
{
    const QVariant answer = co_await GetDialog::show(new WareHouseDialog(std::move(summary)));
    if (!answer.isValid()) co_return std::nullopt;
    // A key missing from the map reads as type 0 or an empty remark, because QVariantMap::value
    // then returns an invalid QVariant.
    const QVariantMap chosen = answer.toMap();
    co_return WareHouseChoice{chosen.value(QStringLiteral("type")).toInt(),
                              chosen.value(QStringLiteral("remark")).toString()};
}

}  // namespace

BaseWidgetState* StockManagementPage::getState()
{
    return new _StockManagementPageState;
}

void _StockManagementPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Every user of the stock cart finds it by type. It goes with the route
    // that holds this page (a session's "/main"): a new session, maybe of
    // another shop, never inherits the lines of the last one.
    PutOptions cartOptions;
    // Without a route around the widget there is nothing to tie the cart's life to, so it is
    // registered as permanent instead.
    if (Route* route = Route::of(widget()))
        cartOptions.route = route->id();
    else
        cartOptions.permanent = true;
    // Scans reach the cart through Di::find and not through this pointer: without the registration
    // addToStockCart would log, answer false and add nothing.
    stockCartController = Di::put(new StockCartForRetailController(), cartOptions);
    stockCartController->loadingProxy = loadingProxy();
    stockCartController->quantityAsker = [](GoodsBean goods) {
        return StockGoodsWeightDialog::ask(std::move(goods), true);
    };
    // The figures are read when the question is asked, not here, so the dialog shows the cart as
    // it stands at that moment. The QPointer turns null if the cart is destroyed first, and the
    // summary then keeps its default values.
    stockCartController->confirmAsker = [cart = QPointer<StockCartForRetailController>(stockCartController)] {
        WareHouseSummary summary;
        if (cart)
            summary = {cart->getGoodsType(), cart->getGoodsNumber(), cart->getTotalBuyAmount(), cart->lineCount()};
        return askWareHouse(std::move(summary));
    };
    // Di::find can answer null, so the native and member controllers are tested before each use
    // below.
    nativeStateController = Di::find<NativeStateController>();
    globalController = Di::find<GlobalController>();
    memberController = Di::find<MemberController>();

    CartScanner::Options scanning;
    scanning.tabs = globalController;
    scanning.tabIndex = StockManagementPage::kTabIndex;
    scanning.currentWithoutTabs = false;
    scanning.onCode = whileAlive(this, [](auto* self, const QString& code) { self->queryGoodsByBarcode(code); });
    scanner = new CartScanner(this, std::move(scanning));
    scannerController = scanner->fieldController();
    // Makes the widget of one row. It takes the line by value and sets its texts once, so it shows
    // the line as it was when the row was made.
    m_lines = std::make_unique<CartLineRows>(stockCartController->lines(), [](const GoodsBean& line) -> QWidget* {
        return new StockCartGoodsItemWidget(line);
    });
    QObject::connect(&stockCartController->lines(), &ShopCart::committed, this,
                     [this](const ShopCartChange& change) { applyRowChanges(change); });
    // The summary follows the cart's version rather than the row signal. The subscription is kept
    // in m_watches, which dispose clears to end it.
    m_watches.push_back(stockCartController->version.listen(whileAlive(this, [](auto* self) { self->fillSummary(); })));
}

void _StockManagementPageState::dispose()
{
    // The scanner and the subscriptions are cut off before the base class disposes of the state,
    // so that neither calls into a page that is already partly taken down.
    scanner->stop();
    m_watches.clear();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

void _StockManagementPageState::onResume()
{
    BaseKeepAliveWithNoTitlePageState::onResume();
    scanner->resume(false);
}

void _StockManagementPageState::onPause()
{
    BaseKeepAliveWithNoTitlePageState::onPause();
    scanner->pause();
}

// ---- layout -------------------------------------------------------------------

QWidget* _StockManagementPageState::buildContentWidget()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The three numbers are stretch factors, not pixels: they add up to 1816, so a page 908 pixels
    // wide gives the panes 280, 84 and 544, unless a minimum size stands in the way.
    row->addWidget(buildLeftShopCartWidget(), 560);
    row->addWidget(buildOperationButtonGroup(), 168);
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("stockGoodsPane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(NestedRouteNavigator::build([]() -> QWidget* { return new StockGoodsListPage(); },
                                                      StockManagementPage::kGoodsPaneNavigatorId));
    row->addWidget(pane, 1088);
    // The cart may already hold lines when the panes are built, and its signals report later
    // changes only, so the rows and the summary are filled once here.
    refreshCart();
    return page;
}

QWidget* _StockManagementPageState::buildLeftShopCartWidget()
{
    QWidget* header = CartColumn::header(CashierCommonWidget::buildShopAndUserInfo(),
                                         scanner->buildField(QStringLiteral("stockScannerField")));
    // Stays null when no member controller is registered; the column is then given no member bar.
    QWidget* member = nullptr;
    if (memberController) {
        // A tap on the bar shows the member's details, as at the retail till.
        member = CashierCommonWidget::buildMemberInfoLabel(memberController, [](const QString& phone) {
            // Fetched at the tap and not while building, so the links active at that moment count.
            // Without an openMemberInfo link the tap does nothing.
            const RetailPageLinks& links = RetailPageLinks::active();
            if (links.openMemberInfo) links.openMemberInfo(phone);
        });
    }
    QWidget* card = CartColumn::card(m_lines->build(QStringLiteral("stockCartList")), buildShopCartBottomInfo());
    return CartColumn::column(QStringLiteral("stockCartPane"), header, member, card);
}

QWidget* _StockManagementPageState::buildShopCartBottomInfo()
{
    const QColor dark(0xFF333333);
    std::vector<QPointer<CommonTextLabel>> texts;
    // Two rows of labels: the count alone, then the amount at the left and the quantity at the
    // right. `texts` receives them in that order, and the indexes below depend on it, so a label
    // added in between would shift them.
    QWidget* summary =
        CartColumn::summary(QStringLiteral("stockCartSummary"),
                            {{{QStringLiteral("stockCountText"), 26, dark, Qt::AlignLeft, std::nullopt, 2}},
                             {{QStringLiteral("stockAmountText"), 20, QColor(0xFFF5222D), Qt::AlignLeft, std::nullopt},
                              {QStringLiteral("stockNumberText"), 20, dark, Qt::AlignRight, std::nullopt}}},
                            texts);
    m_countText = texts[0];
    m_amountText = texts[1];
    m_numberText = texts[2];
    // Has to follow the assignments above, because fillSummary returns at once while m_countText
    // is null.
    fillSummary();
    return summary;
}

QWidget* _StockManagementPageState::buildOperationButtonGroup()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("stockButtonColumn"));
    auto* layout = new QVBoxLayout(column);
    const int gap = scaledPx(12);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);
    // Active also on an empty cart: it only asks, and the answer empties nothing then.
    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_stock_cancel.png"), trKey(QStringLiteral("str_quxiaoruku")),
        whileAlive(this, &_StockManagementPageState::cancelStockIn), true, QStringLiteral("cancelStockInButton")));
    layout->addWidget(buildAiSwitchPanel());
    // Takes up the free height, which pushes the stock-in button to the bottom of the column, away
    // from the cancel button.
    layout->addStretch(1);

    CustomClickOptions options;
    options.height = 120;
    options.radius = 6;
    options.alignment = Qt::AlignCenter;
    options.backgroundColor = kStockInButton;
    options.onTapCallback = whileAlive(this, &_StockManagementPageState::wareHouse);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(scaledPx(6), scaledPx(8), scaledPx(6), scaledPx(8));
    inner->setSpacing(scaledPx(6));
    auto* icon = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_stock_in.png")),
                                    QSizeF(SizeAdapter::width(36), SizeAdapter::width(36)));
    icon->assetName = QStringLiteral("images/icon_stock_in.png");
    inner->addWidget(icon, 0, Qt::AlignHCenter);
    // One line, smaller where the word is wider than the button (English):
    // the column less its gaps and the button's padding, in design units.
    const QString text = trKey(QStringLiteral("str_ruku"));
    // Comes to 124 units.
    constexpr double kTextRoom = 168 - 2 * 12 - 2 * 6 - 8;
    const double wide = TextFit::designWidth(text, 30, 500);
    // The size shrinks in proportion to the excess: a text 155 units wide at size 30 gets 30 x 124
    // / 155 = 24. It stops at 16, so a text of 300 units, which would need 12.4, still exceeds the
    // room. The int cast below drops the fraction, so rounding does not make the text wider.
    const double size = wide > kTextRoom ? std::max(16.0, 30 * kTextRoom / wide) : 30.0;
    auto* label =
        CommonText::of(text, int(size), Qt::white, {.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
    label->setObjectName(QStringLiteral("stockInText"));
    inner->addWidget(label);
    auto* button = new CustomClickWidget(content, options);
    button->setObjectName(QStringLiteral("stockInButton"));
    layout->addWidget(button);
    return column;
}

QWidget* _StockManagementPageState::buildAiSwitchPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("stockAiSwitchPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, scaledPx(8), 0, scaledPx(8));
    column->setSpacing(scaledPx(8));
    column->addWidget(CommonText::of(trKey(QStringLiteral("str_aishibie")), 20, Qt::white,
                                     {.maxLines = 1, .textAlign = Qt::AlignCenter}));
    // Starts in the stored AI state, or off when there is no native state controller.
    const bool on = nativeStateController && nativeStateController->aiRecognitionOn.peek();
    column->addWidget(new CustomSwitch(on, whileAlive(this, &_StockManagementPageState::onAiSwitchChanged)), 0,
                      Qt::AlignHCenter);
    // Laid out, but neither drawn nor reachable: the AI page comes only through the native channel.
    QSizePolicy policy = panel->sizePolicy();
    // A Qt layout normally gives the place of a hidden widget away; with its size retained, the
    // panel keeps its height in the column instead of leaving it to the stretch below.
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
    panel->hide();
    return panel;
}

// ---- drawing from the cart ------------------------------------------------------

void _StockManagementPageState::refreshCart()
{
    if (!mounted()) return;
    m_lines->fill();
    fillSummary();
}

void _StockManagementPageState::applyRowChanges(const ShopCartChange& change)
{
    if (!mounted()) return;
    m_lines->apply(change);
    // On a reset the summary is filled together with the rows; after other changes it is left to
    // the version listener.
    if (change.reset) fillSummary();
}

void _StockManagementPageState::fillSummary()
{
    // m_countText stands for all three labels here, since buildShopCartBottomInfo sets them
    // together. As a QPointer it is null before the build and again once the label is destroyed.
    if (!mounted() || !m_countText) return;
    StockCartForRetailController& cart = *stockCartController;
    // Distinct goods first, then main lines: two main lines with the same goods id count as 1 and
    // 2.
    m_countText->setText(trKey(QStringLiteral("str_zongjim")) +
                         trArgs(QStringLiteral("str_nzsprknc"),
                                {QString::number(cart.getGoodsType()), QString::number(cart.lineCount())}));
    // More than a plain read: with lines in the cart, getTotalBuyAmount also keeps the total,
    // which createStockParam later puts into the order.
    m_amountText->setText(trKey(QStringLiteral("str_rukujinem")) + QStringLiteral("¥") +
                          cart.getTotalBuyAmount().toMoneyText());
    m_numberText->setText(trKey(QStringLiteral("str_rukushuliang8")) + cart.getGoodsNumber().toWeightText());
}

// ---- the scanner and its focus ------------------------------------------------------

void _StockManagementPageState::queryGoodsByBarcode(const QString& code)
{
    // Each code runs to its end on its own, under a hold of the overlay of its
    // own; the cart takes its goods in the order scanned.
    StockScanAction::queryGoodsByBarcode(code, codeLookupHold(), std::nullopt, scanner->order()->take());
}

// ---- the buttons ----------------------------------------------------------------------

void _StockManagementPageState::cancelStockIn()
{
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_xqrkjqkdqltsjqdqx")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
    // The dialog does not block, so the answer arrives later. With `this` as context, the handler
    // is not run if the state has been destroyed by then.
    QCoro::connect(routeResult(closed), this, [this](const QVariant& answer) {
        if (answer.isValid() && answer.toInt() == 1) stockCartController->clean();
    });
}

void _StockManagementPageState::wareHouse()
{
    // Runs on by itself; the cart ignores a second tap while it runs.
    (void)stockCartController->wareHouseGoods();
}

void _StockManagementPageState::onAiSwitchChanged(bool on)
{
    if (on) {
        (void)NativeMethodChannel::getInstance().initAiSdk();
        if (nativeStateController && nativeStateController->stockAiPageOpened) StockAiPageAndroid::open();
    } else {
        // Goes back in the goods pane's own stack, so the routes of the home page stay as they
        // are.
        Nav::back({}, StockManagementPage::kGoodsPaneNavigatorId);
    }
    // Stored last, so code run by either branch above still reads the previous value.
    if (nativeStateController) nativeStateController->aiRecognitionOn.set(on);
}
