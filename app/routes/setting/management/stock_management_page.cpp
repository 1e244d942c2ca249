#include "routes/setting/management/stock_management_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/native_method_channel.h"
#include "common/native_state_controller.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/dialog/ware_house_dialog.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/retail/widget/cart_row_list.h"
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
#include "widgets/dash_line.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/raw_keyboard_text_field.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/text_fit.h"
#include "widgets/text_field_controller.h"

namespace {

const QColor kStockCartPane(0xFF2B2D3C);
const QColor kStockInButton(0xFF6C7DFF);

using WareHouseChoice = StockCartForRetailController::WareHouseChoice;

QCoro::Task<std::optional<WareHouseChoice>> askWareHouse(WareHouseSummary summary)
{
    const QVariant answer = co_await GetDialog::show(new WareHouseDialog(std::move(summary)));
    if (!answer.isValid()) co_return std::nullopt;
    const QVariantMap chosen = answer.toMap();
    co_return WareHouseChoice{chosen.value(QStringLiteral("type")).toInt(), chosen.value(QStringLiteral("remark")).toString()};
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
    if (Route* route = Route::of(widget())) cartOptions.route = route->id();
    else cartOptions.permanent = true;
    stockCartController = Di::put(new StockCartForRetailController(), cartOptions);
    stockCartController->loadingProxy = loadingProxy();
    stockCartController->quantityAsker = [](GoodsBean goods) { return StockGoodsWeightDialog::ask(std::move(goods), true); };
    stockCartController->confirmAsker = [cart = QPointer<StockCartForRetailController>(stockCartController)] {
        WareHouseSummary summary;
        if (cart) summary = {cart->getGoodsType(), cart->getGoodsNumber(), cart->getTotalBuyAmount(), cart->lineCount()};
        return askWareHouse(std::move(summary));
    };
    nativeStateController = Di::find<NativeStateController>();
    globalController = Di::find<GlobalController>();
    memberController = Di::find<MemberController>();

    scannerController = new TextFieldController(this);
    scannerController->initFocus();
    if (globalController) {
        m_watches.push_back(globalController->currentMenuTabIndex.listenValue(whileAlive(this, [](auto* self, int index) {
            if (!self->mounted()) return;
            self->scannerController->enabled = index == StockManagementPage::kTabIndex;
            if (index == StockManagementPage::kTabIndex) self->scannerController->focusNode->requestFocus();
        })));
    }
    QObject::connect(&stockCartController->lines(), &ShopCart::committed, this,
                     [this](const ShopCartChange& change) { applyRowChanges(change); });
    m_watches.push_back(stockCartController->version.listen(whileAlive(this, [](auto* self) { self->fillSummary(); })));
    scheduleFocusKeeper();
}

void _StockManagementPageState::dispose()
{
    if (m_focusTimer) m_focusTimer->cancel();
    m_focusTimer.reset();
    m_watches.clear();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

void _StockManagementPageState::onResume()
{
    BaseKeepAliveWithNoTitlePageState::onResume();
    if (isCurrentTab() && mounted()) scannerController->enabled = true;
}

void _StockManagementPageState::onPause()
{
    BaseKeepAliveWithNoTitlePageState::onPause();
    scannerController->enabled = false;
}

bool _StockManagementPageState::isCurrentTab() const
{
    return globalController && globalController->currentMenuTabIndex.peek() == StockManagementPage::kTabIndex;
}

// ---- layout -------------------------------------------------------------------

QWidget* _StockManagementPageState::buildContentWidget()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftShopCartWidget(), 560);
    row->addWidget(buildOperationButtonGroup(), 168);
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("stockGoodsPane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(NestedRouteNavigator::build([]() -> QWidget* { return new StockGoodsListPage(); },
                                                      StockManagementPage::kGoodsPaneNavigatorId));
    row->addWidget(pane, 1088);
    refreshCart();
    return page;
}

QWidget* _StockManagementPageState::buildLeftShopCartWidget()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("stockCartPane"));
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, kStockCartPane);
    column->setPalette(palette);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The shop and the cashier, the scanner field at their right.
    auto* top = new QWidget;
    auto* header = new QHBoxLayout(top);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(CashierCommonWidget::buildShopAndUserInfo(), 1);
    RawKeyboardTextFieldOptions scannerOptions;
    scannerOptions.look.height = 80;
    QFont hintFont;
    hintFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(18))));
    // Wide enough for the hint in either language.
    const double hintWidth = QFontMetrics(hintFont).horizontalAdvance(trKey(QStringLiteral("str_qstxm")))
                             / qMax(0.01, SizeAdapter::widthFactor());
    scannerOptions.look.width = std::clamp(hintWidth + 24, 220.0, 320.0);
    scannerOptions.look.backgroundColor = Qt::transparent;
    scannerOptions.look.borderColor = Qt::transparent;
    scannerOptions.look.textStyle = FieldTextStyle{24, Qt::white, 500};
    scannerOptions.look.hintText = trKey(QStringLiteral("str_qstxm"));
    scannerOptions.look.hintStyle = FieldTextStyle{18, QColor(0xFF8A8DA0), 400};
    auto* scanner = new RawKeyboardTextField(scannerController,
                                             whileAlive(this, &_StockManagementPageState::onScannerEnter), scannerOptions);
    scanner->setObjectName(QStringLiteral("stockScannerField"));
    header->addWidget(scanner, 0, Qt::AlignVCenter);
    layout->addWidget(top);
    if (memberController) {
        // A tap on the bar shows the member's details, as at the retail till.
        layout->addWidget(CashierCommonWidget::buildMemberInfoLabel(memberController, [](const QString& phone) {
            const RetailPageLinks& links = RetailPageLinks::active();
            if (links.openMemberInfo) links.openMemberInfo(phone);
        }));
    }

    auto* card = new QWidget;
    card->setAutoFillBackground(true);
    QPalette white = card->palette();
    white.setColor(QPalette::Window, Qt::white);
    card->setPalette(white);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(buildShopCartGoodsList(), 1);
    auto* dash = new DashLine(1, QColor(0xFFCCCCCC), SizeAdapter::width(8));
    dash->setFixedHeight(qMax(1, scaledPx(2)));
    auto* dashRow = new QWidget;
    auto* dashLayout = new QHBoxLayout(dashRow);
    dashLayout->setContentsMargins(scaledPx(16), 0, scaledPx(16), 0);
    dashLayout->addWidget(dash);
    cardLayout->addWidget(dashRow);
    cardLayout->addWidget(buildShopCartBottomInfo());
    layout->addWidget(card, 1);
    return column;
}

QWidget* _StockManagementPageState::buildShopCartGoodsList()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("stockCartList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* rows = new CartRowList(scroll);
    rows->setAutoFillBackground(true);
    QPalette white = rows->palette();
    white.setColor(QPalette::Window, Qt::white);
    rows->setPalette(white);
    m_rows = rows;
    m_rowByKey.clear();
    return scroll;
}

QWidget* _StockManagementPageState::buildShopCartBottomInfo()
{
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("stockCartSummary"));
    summary->setFixedHeight(scaledPx(124));
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(scaledPx(20), scaledPx(12), scaledPx(20), scaledPx(12));
    column->setSpacing(scaledPx(10));
    const auto text = [](const QString& name, int size, const QColor& color, Qt::Alignment align) {
        auto* label = CommonText::of(QString(), size, color, {.maxLines = 1, .textAlign = align});
        label->setObjectName(name);
        return label;
    };
    m_countText = text(QStringLiteral("stockCountText"), 26, QColor(0xFF333333), Qt::AlignLeft);
    column->addWidget(m_countText);
    auto* second = new QHBoxLayout;
    m_amountText = text(QStringLiteral("stockAmountText"), 20, QColor(0xFFF5222D), Qt::AlignLeft);
    m_numberText = text(QStringLiteral("stockNumberText"), 20, QColor(0xFF333333), Qt::AlignRight);
    second->addWidget(m_amountText, 1);
    second->addWidget(m_numberText, 1);
    column->addLayout(second);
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
    layout->addWidget(RetailOperationButton::build(QStringLiteral("images/icon_stock_cancel.png"),
                                                   trKey(QStringLiteral("str_quxiaoruku")),
                                                   whileAlive(this, &_StockManagementPageState::cancelStockIn), true,
                                                   QStringLiteral("cancelStockInButton")));
    layout->addWidget(buildAiSwitchPanel());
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
    constexpr double kTextRoom = 168 - 2 * 12 - 2 * 6 - 8;
    const double wide = TextFit::designWidth(text, 30, 500);
    const double size = wide > kTextRoom ? std::max(16.0, 30 * kTextRoom / wide) : 30.0;
    auto* label = CommonText::of(text, int(size), Qt::white, {.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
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
    const bool on = nativeStateController && nativeStateController->aiRecognitionOn.peek();
    column->addWidget(new CustomSwitch(on, whileAlive(this, &_StockManagementPageState::onAiSwitchChanged)), 0,
                      Qt::AlignHCenter);
    // Laid out, but neither drawn nor reachable: the AI page comes only through the native channel.
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
    panel->hide();
    return panel;
}

// ---- drawing from the cart ------------------------------------------------------

void _StockManagementPageState::refreshCart()
{
    if (!mounted() || !m_rows) return;
    for (const auto& [key, row] : m_rowByKey)
        if (row) {
            m_rows->takeRow(row);
            row->deleteLater();
        }
    m_rowByKey.clear();
    const ShopCart& cart = stockCartController->lines();
    for (std::size_t i = 0; i < cart.size(); ++i) {
        auto* row = new StockCartGoodsItemWidget(cart.lines()[i]);
        m_rows->insertRow(int(i), row);
        m_rowByKey[*cart.keyAt(i)] = row;
    }
    fillSummary();
}

void _StockManagementPageState::dropRow(CartLineKey key)
{
    const auto found = m_rowByKey.find(key);
    if (found == m_rowByKey.end()) return;
    if (QWidget* row = found->second) {
        m_rows->takeRow(row);
        row->deleteLater();
    }
    m_rowByKey.erase(found);
}

void _StockManagementPageState::applyRowChanges(const ShopCartChange& change)
{
    if (!mounted() || !m_rows || change.empty()) return;
    if (change.reset) {
        refreshCart();
        return;
    }
    for (const CartLineKey key : change.removed) dropRow(key);
    // A new or moved line gets its row where it now stands, placed top down.
    const ShopCart& cart = stockCartController->lines();
    std::vector<std::pair<std::size_t, CartLineKey>> placed;
    for (const CartLineKey key : change.changed) {
        dropRow(key);
        if (const auto index = cart.indexOf(key)) placed.emplace_back(*index, key);
    }
    std::sort(placed.begin(), placed.end());
    for (const auto& [index, key] : placed) {
        auto* row = new StockCartGoodsItemWidget(*cart.line(key));
        m_rows->insertRow(int(index), row);
        m_rowByKey[key] = row;
    }
}

void _StockManagementPageState::fillSummary()
{
    if (!mounted() || !m_countText) return;
    StockCartForRetailController& cart = *stockCartController;
    m_countText->setText(trKey(QStringLiteral("str_zongjim")) +
                         trArgs(QStringLiteral("str_nzsprknc"),
                                {QString::number(cart.getGoodsType()), QString::number(cart.lineCount())}));
    m_amountText->setText(trKey(QStringLiteral("str_rukujinem")) + QStringLiteral("¥") + cart.getTotalBuyAmount().toMoneyText());
    m_numberText->setText(trKey(QStringLiteral("str_rukushuliang8")) + cart.getGoodsNumber().toWeightText());
}

// ---- the scanner and its focus ------------------------------------------------------

void _StockManagementPageState::onScannerEnter()
{
    const QString code = scannerController->text.value_or(QString());
    scannerController->text.reset();
    if (code.isEmpty()) return;
    queryGoodsByBarcode(code);
}

void _StockManagementPageState::queryGoodsByBarcode(const QString& code)
{
    // Each code runs to its end on its own; the cart takes its goods when the answer comes.
    StockScanAction::queryGoodsByBarcode(code, loadingProxy());
}

bool _StockManagementPageState::mayTakeScannerFocus() const
{
    if (!mounted() || !widget()->isVisible()) return false;
    QWidget* page = widget();
    // A dialog (the quantity being typed, the confirmation) or a page over this one keeps the keys.
    const Route* route = Route::of(page);
    if (route && route->navigator() && route->navigator()->topRoute() != route) return false;
    const AppFrame* frame = AppFrame::current();
    if (frame && frame->overlay() && frame->overlay()->kind() == OverlaySlot::Kind::loading) return false;
    // Another field of the page that takes typed text keeps its focus.
    const QWidget* focus = QApplication::focusWidget();
    const bool otherInput = focus && focus != scannerController->focusNode->widget() && page->isAncestorOf(focus)
                            && focus->testAttribute(Qt::WA_InputMethodEnabled);
    return !otherInput;
}

void _StockManagementPageState::keepScannerFocus()
{
    if (scannerController->hasFocus.peek()) return;
    if (!isVisible || !mounted() || !isCurrentTab()) return;
    if (!mayTakeScannerFocus()) return;
    scannerController->focusNode->requestFocus();
}

void _StockManagementPageState::scheduleFocusKeeper()
{
    m_focusTimer = Clock::instance().singleShot(StockManagementPage::kFocusKeeperMs, this, [this] {
        keepScannerFocus();
        scheduleFocusKeeper();
    });
}

// ---- the buttons ----------------------------------------------------------------------

void _StockManagementPageState::cancelStockIn()
{
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_xqrkjqkdqltsjqdqx")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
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
        Nav::back({}, StockManagementPage::kGoodsPaneNavigatorId);
    }
    if (nativeStateController) nativeStateController->aiRecognitionOn.set(on);
}
