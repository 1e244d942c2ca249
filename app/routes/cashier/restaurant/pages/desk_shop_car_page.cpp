/*
 * Draws the table cart screen as a cart pane, a column of operation buttons and a goods pane, and
 * turns taps and scans into calls on DeskCartForRetailController, which holds the tables and
 * dishes. Changes come back through listeners: a new version refills batches, totals and buttons,
 * a new curDeskIndex also refills the header, and isShowDeskGride the header alone. Refilling
 * replaces the content of fixed slots. Longer operations such as leaving, ordering or opening the
 * selector take a shared step slot through beginStep, so that a second one cannot start meanwhile.
 * The keypad and the table switcher open in the cart pane's own navigator.
 */
#include "routes/cashier/restaurant/pages/desk_shop_car_page.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "enums/desk_order_codes.h"
#include "enums/desk_status_codes.h"
#include "enums/goods_codes.h"
#include "framework/installed.h"
#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/cashier/common/service/scan_order.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/pages/desk_select_page.h"
#include "routes/cashier/restaurant/service/desk_move_flow.h"
#include "routes/cashier/restaurant/service/desk_scan_action.h"
#include "routes/cashier/restaurant/print/make_order_print_service.h"
#include "routes/cashier/restaurant/service/restaurant_table_service.h"
#include "routes/cashier/restaurant/widget/desk_gride_widget.h"
#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"
#include "routes/cashier/restaurant/widget/order_group_item_widget.h"
#include "routes/cashier/retail/widget/retail_operation_button.h"
#include "routes/common/global_controller.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "routes/member/member_controller.h"
#include "routes/member/member_links.h"
#include "models/amount.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/text_field_controller.h"

namespace {

// The board's stack, which every way out of the screen pops with 1.
constexpr int kBoardNavigatorId = 7004;
// The operation column's buttons and gaps, so that the whole column fits 1080.
constexpr double kOperationHeight = 80;
constexpr double kOperationGap = 10;
const QColor kCartPaneText(0xFF333333);
const QColor kCartPaneGrey(0xFF8A8DA0);

QString cartText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

CommonTextOptions cartLine(int weight = 400, Qt::Alignment align = Qt::AlignLeft)
{
    CommonTextOptions options;
    options.maxLines = 1;
    options.fontWeight = weight;
    options.textAlign = align;
    return options;
}

// The route options of a page that slides in over the cart pane.
RouteOptions cartPaneOverlay()
{
    RouteOptions options;
    options.opaque = false;
    options.transition = RouteTransition::slideDown;
    options.durationMs = 300;
    return options;
}

// A goods of the goods pane into the table cart; false when the cart is gone.
QCoro::Task<bool> addToTableCart(QPointer<DeskCartForRetailController> cart, GoodsBean goods)
{
    // The pointer is weak because the cart can disappear between the choice of the goods and this
    // call. True says that addToCart ran to its end, not that a dish was certainly added.
    if (!cart) co_return false;
    auto adding = DeskScanAction::addToCart(cart.data(), std::move(goods));
    co_await std::move(adding);
    co_return true;
}

// A points deduction is limited by what the table's order comes to.
MemberCartContext memberCart()
{
    MemberCartContext cart;
    cart.paidAmount = [] {
        // The cart is looked up when the amount is asked for and not when the dialog opens, so the
        // limit follows the order as it is at that moment. Without a cart a default Amount is
        // returned.
        auto* desk = Di::find<DeskCartForRetailController>();
        return desk ? desk->getPaidAmount() : Amount();
    };
    return cart;
}

}  // namespace

BaseWidgetState* DeskShopCarPage::getState()
{
    return new _DeskShopCarPageState;
}

void _DeskShopCarPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    shopCartController = Di::find<DeskCartForRetailController>();
    globalController = Di::find<GlobalController>();
    memberController = Di::find<MemberController>();
    rowGroup = new SlidableRowGroup(this);
    CartScanner::Options scanning;
    scanning.tabs = globalController;
    scanning.tabIndex = DeskShopCarPage::kTabIndex;
    scanning.onCode = whileAlive(this, [](auto* self, const QString& code) { self->queryGoodsByBarcode(code); });
    scanner = new CartScanner(this, std::move(scanning));
    scannerController = scanner->fieldController();
    // The cart may be missing. The screen is still built then, but no listener is set, and
    // refreshHeader, refreshFromCart and onBuildFinish return early.
    if (shopCartController) {
        shopCartController->screenOpened(loadingProxy());
        // The overlay flag lives in the cart and not in this state. Left at true from before, it
        // would hide the diners' pull mark and make the first tap close an overlay that is not
        // there.
        shopCartController->isShowDeskGride.set(false);
        // The cart closes the screen after leaving, ordering, cancelling and payment.
        QObject::connect(shopCartController, &DeskCartForRetailController::closeScreen, this, [this](int result) {
            // mounted() drops a request that arrives after the screen has left the tree, which
            // could otherwise pop a different page of the board's stack.
            if (mounted()) Nav::back(QVariant(result), kBoardNavigatorId);
        });
        // The subscriptions are collected in m_watches, so that dispose can end them all before
        // the state goes.
        m_watches.push_back(
            shopCartController->version.listen(whileAlive(this, [](auto* self) { self->refreshFromCart(); })));
        // The selector and the switcher change the tables without an update of the cart.
        m_watches.push_back(shopCartController->curDeskIndex.listen(whileAlive(this, [](auto* self) {
            self->refreshHeader();
            self->refreshFromCart();
        })));
        m_watches.push_back(
            shopCartController->isShowDeskGride.listen(whileAlive(this, [](auto* self) { self->refreshHeader(); })));
    }
}

GoodsPaneCart::Adder _DeskShopCarPageState::paneAdder() const
{
    // The goods pane puts its goods into this cart; nothing once the cart is gone.
    QPointer<DeskCartForRetailController> cart(shopCartController);
    // The function is handed to the goods pane and captures just the weak cart pointer, so it does
    // not depend on this state being alive.
    return [cart](GoodsBean goods) -> QCoro::Task<bool> { return addToTableCart(cart, std::move(goods)); };
}

GoodsPaneCart::Lines _DeskShopCarPageState::cartLines() const
{
    // The dishes themselves, as the retail cart's lines: an add-on is no dish of its own.
    QPointer<DeskCartForRetailController> cart(shopCartController);
    return [cart] {
        // The dishes are fetched anew at each call, so a page holding this function sees the cart
        // as it is then. settle() uses the same list but leaves the add-ons in it.
        std::vector<GoodsBean> dishes = cart ? cart->findSettleGoodsList() : std::vector<GoodsBean>{};
        std::erase_if(dishes, [](const GoodsBean& dish) { return dish.commodityExtraType == GoodsLineKind::addOn; });
        return dishes;
    };
}

void _DeskShopCarPageState::onBuildFinish()
{
    BaseKeepAliveWithNoTitlePageState::onBuildFinish();
    if (!shopCartController) return;
    const DeskModel current = shopCartController->getCurDesk();
    // A table that is opened, not linked and without diners (none or 0) starts with the keypad and
    // requests no order here. Any other table loads its order: an opened one with 2 diners goes
    // straight to getDeskOrder.
    if (current.status == DeskStatus::opened && current.isRelation != DeskRelation::linked &&
        current.dinersNum.value_or(0) == 0) {
        showInputDinerPop();
        return;
    }
    (void)shopCartController->getDeskOrder(current);
}

void _DeskShopCarPageState::onResume()
{
    BaseKeepAliveWithNoTitlePageState::onResume();
    scanner->resume(false);
}

void _DeskShopCarPageState::onPause()
{
    BaseKeepAliveWithNoTitlePageState::onPause();
    scanner->pause();
}

void _DeskShopCarPageState::dispose()
{
    // The order matters: the scanner stops and the listeners go before screenClosed, so changes
    // the cart makes in that call no longer refill widgets that are being taken down. The base
    // class comes last, while the members used here still exist.
    scanner->stop();
    m_watches.clear();
    // Batch mode ends and the till's member is logged out with the screen.
    if (shopCartController) shopCartController->screenClosed();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

// Takes the one step slot. A caller that gets true must call endStep on each way out, failures
// included, or the buttons that depend on the slot stay without effect. A caller that gets false
// just returns and must not call endStep, since the slot belongs to the step already running.
bool _DeskShopCarPageState::beginStep()
{
    if (m_stepOut) return false;
    m_stepOut = true;
    return true;
}

// ---- layout -------------------------------------------------------------------------

QWidget* _DeskShopCarPageState::buildContentWidget()
{
    auto* goods = NestedRouteNavigator::build(
        [adder = paneAdder()] { return new GoodsListPage(DeskShopCarPage::kGoodsPaneNavigatorId, nullptr, adder); },
        DeskShopCarPage::kGoodsPaneNavigatorId);
    auto* container = new CashierDividerContainer(buildCartPane(), buildOperationColumn(), goods);
    // Filling comes after the columns are built, because the fill functions pass over a slot or
    // label that does not exist yet.
    refreshFromCart();
    refreshHeader();
    return container;
}

QWidget* _DeskShopCarPageState::buildCartPane()
{
    // The cart pane's own stack: the batches below, the keypad or the switcher over them.
    return CartColumn::column(
        QStringLiteral("deskCartPane"), buildHeader(), nullptr,
        NestedRouteNavigator::build([this] { return buildCartList(); }, DeskShopCarPage::kCartPaneNavigatorId));
}

QWidget* _DeskShopCarPageState::buildHeader()
{
    // Only the content of this slot is replaced on a refresh. The scan field is placed beside the
    // slot and not in it, so a refill does not destroy the field while a code is being entered.
    auto* slotHost = new QWidget;
    m_headerSlot = new QVBoxLayout(slotHost);
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    // The field has a row of its own under the table and its diners: the hint at the till's size.
    QWidget* header = CartColumn::header(slotHost, scanner->buildField(QStringLiteral("scannerField")));
    header->setObjectName(QStringLiteral("deskCartHeader"));
    return header;
}

void _DeskShopCarPageState::refreshHeader()
{
    // A listener can fire before the header is built or after the screen is unmounted; both cases
    // are dropped here, so fillHeader can use the slot and the cart unchecked.
    if (!mounted() || !m_headerSlot || !shopCartController) return;
    fillHeader();
}

void _DeskShopCarPageState::fillHeader()
{
    const DeskModel current = shopCartController->getCurDesk();
    const bool overlayShown = shopCartController->isShowDeskGride.peek();
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(qRound(SizeAdapter::width(16)), 0, qRound(SizeAdapter::width(8)), 0);
    row->setSpacing(qRound(SizeAdapter::width(12)));

    // The table: a chip that opens the switcher, or its name above its area.
    if (shopCartController->deskCount() >= 2) {
        auto* chip = new QWidget;
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(qRound(SizeAdapter::width(12)), 0, qRound(SizeAdapter::width(8)), 0);
        chipRow->setSpacing(qRound(SizeAdapter::width(6)));
        // With two or more tables the chip names the current one only if it is linked. Otherwise
        // it shows the fixed text that the merge button also carries.
        const QString chipText = current.isRelation == DeskRelation::linked ? cartText(current.deskName)
                                                                            : trKey(QStringLiteral("str_bintai"));
        auto* chipLabel = CommonText::of(chipText, 22, Qt::white, cartLine(600));
        chipLabel->setObjectName(QStringLiteral("deskChipText"));
        chipRow->addWidget(chipLabel, 1);
        auto* arrow = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_arrow_01.png")),
                                         QSizeF(SizeAdapter::width(20), SizeAdapter::width(20)));
        chipRow->addWidget(arrow, 0, Qt::AlignVCenter);
        CustomClickOptions options;
        options.height = 48;
        options.radius = 24;
        options.backgroundColor = QColor(0xFF3C3F52);
        options.onTapCallback = whileAlive(this, &_DeskShopCarPageState::toggleTableSwitcher);
        auto* button = new CustomClickWidget(chip, options);
        button->setObjectName(QStringLiteral("deskChip"));
        row->addWidget(button, 0, Qt::AlignVCenter);
    } else {
        auto* names = new QWidget;
        auto* column = new QVBoxLayout(names);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(qRound(SizeAdapter::height(2)));
        column->addStretch(1);
        auto* name = CommonText::of(cartText(current.deskName), 24, Qt::white, cartLine(600));
        name->setObjectName(QStringLiteral("deskName"));
        column->addWidget(name);
        auto* area = CommonText::of(cartText(current.areaName), 18, kCartPaneGrey, cartLine());
        area->setObjectName(QStringLiteral("deskAreaName"));
        column->addWidget(area);
        column->addStretch(1);
        row->addWidget(names, 0);
    }
    row->addStretch(1);

    // The diners, but not on a linked group's own entry.
    if (!current.isRelationDeskFlag.value_or(false)) {
        // No count, or a count of 0, falls back to the table's capacity: 0 diners at a table for 4
        // shows 4, while 3 diners show 3. This affects the display only; the record keeps its
        // value.
        const int64_t diners = current.dinersNum.value_or(0) != 0 ? *current.dinersNum : current.capacity.value_or(0);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, qRound(SizeAdapter::height(8)), 0, qRound(SizeAdapter::height(4)));
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setSpacing(qRound(SizeAdapter::width(6)));
        line->addWidget(CommonText::of(trKey(QStringLiteral("str_jiucanrenshu")), 20, kCartPaneGrey, cartLine()));
        auto* count =
            CommonText::of(trArgs(QStringLiteral("str_wei"), {QString::number(diners)}), 22, Qt::white, cartLine(600));
        count->setObjectName(QStringLiteral("dinersCount"));
        line->addWidget(count);
        column->addLayout(line);
        auto* mark = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_restaurant_bill_pull_dwon.png")),
                                        QSizeF(SizeAdapter::width(20), SizeAdapter::width(20)));
        mark->setObjectName(QStringLiteral("dinersPullMark"));
        // The mark is shown only while a tap would open the keypad. The listener on
        // isShowDeskGride refills the header when that changes.
        mark->setVisible(!overlayShown);
        column->addWidget(mark, 0, Qt::AlignHCenter);
        CustomClickOptions options;
        // The flag is shared by the keypad and the table switcher, so a tap here closes whichever
        // of them lies over the cart pane.
        options.onTapCallback = whileAlive(this, [](_DeskShopCarPageState* self) {
            if (self->shopCartController->isShowDeskGride.peek())
                self->closeCartPaneOverlay();
            else
                self->showInputDinerPop();
        });
        auto* button = new CustomClickWidget(body, options);
        button->setObjectName(QStringLiteral("dinersHeader"));
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    CartColumn::refillSlot(m_headerSlot, bar);
}

QWidget* _DeskShopCarPageState::buildCartList()
{
    // Stays null without a member controller, and the card is then built without a member label.
    QWidget* member = nullptr;
    if (memberController)
        member = CashierCommonWidget::buildMemberInfoLabel(
            memberController, whileAlive(this, [](auto* self, const QString&) { self->openMember(); }));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("batchScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* batches = new QWidget;
    auto* batchColumn = new QVBoxLayout(batches);
    batchColumn->setContentsMargins(0, 0, 0, 0);
    batchColumn->setSpacing(0);
    // The batches get a slot of their own above a stretch: a short list stays at the top, and a
    // refill swaps the slot's content while the scroll area itself remains.
    auto* slotHost = new QWidget;
    m_batchSlot = new QVBoxLayout(slotHost);
    m_batchSlot->setContentsMargins(0, 0, 0, 0);
    batchColumn->addWidget(slotHost);
    batchColumn->addStretch(1);
    scroll->setWidget(batches);

    std::vector<QPointer<CommonTextLabel>> texts;
    QWidget* totals =
        CartColumn::summary(QStringLiteral("deskCartTotals"),
                            {{{QStringLiteral("totalCount"), 24, kCartPaneText, Qt::AlignLeft, 500, 2},
                              {QStringLiteral("totalAmount"), 28, QColor(0xFFF5222D), Qt::AlignRight, 600, 1, true}},
                             {{QStringLiteral("totalDiscount"), 20, QColor(0xFF999999), Qt::AlignRight, 400}}},
                            texts);
    // The labels come back in the order of the cells listed above: count, amount, discount. Adding
    // or moving a cell there means adapting these indices.
    m_countText = texts[0];
    m_sumText = texts[1];
    m_discountText = texts[2];
    QWidget* card = CartColumn::card(scroll, totals, member);
    card->setObjectName(QStringLiteral("deskCartList"));
    return card;
}

// Redraws the parts that depend on the dishes. The header depends on the table and the overlay
// instead and has refreshHeader, so a caller that changes the current table needs both.
void _DeskShopCarPageState::refreshFromCart()
{
    if (!mounted() || !shopCartController) return;
    fillBatches();
    fillTotals();
    fillOperations();
}

void _DeskShopCarPageState::fillBatches()
{
    if (!m_batchSlot) return;
    // A row that has been slid open belongs to the widgets about to be replaced, so the group is
    // closed before the new rows join it.
    rowGroup->closeAll();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DeskCartForRetailController* cart = shopCartController;
    OrderGroupActions actions;
    // The item passes a table when it stands for a whole table and none when it stands for a
    // batch. The cart needs only that distinction, since the index tells it which one is meant.
    actions.setExpand = [cart](int index, bool expand, const DeskModel* table) {
        cart->setExpand(std::size_t(index), expand, table != nullptr);
    };
    actions.selectAll = [cart](int index, bool select, const DeskModel* table) {
        cart->selectAll(std::size_t(index), select, table != nullptr);
    };
    actions.selectGoods = [cart](int index, int goodsIndex, const GoodsBean& goods, bool select) {
        cart->selectGoods(std::size_t(index), std::size_t(goodsIndex), goods, select);
    };
    actions.removeGoods = [cart](const GoodsBean& goods) { (void)cart->removeGoods(goods); };
    actions.openGoods = whileAlive(this, [](_DeskShopCarPageState* self, const GoodsBean& goods) {
        // The page answers with goods only if the cashier finished the edit; closed otherwise, it
        // leaves the dish as it is. The state is the context of the callback, so an answer after
        // the screen is gone is dropped.
        QCoro::connect(GoodsInfoPage::open(IndustryMode::restaurant, goods, std::nullopt, self->cartLines()), self,
                       [self](std::optional<GoodsBean> edited) {
                           if (edited)
                               (void)DeskScanAction::applyEditedGoods(self->shopCartController, std::move(*edited));
                       });
    });
    const DeskModel current = cart->getCurDesk();
    const bool batchMode = cart->isBatchMode;
    // The offer to reload stands above the list and does not replace it: batches the cart already
    // holds are still drawn below.
    if (!cart->dishesLoaded()) column->addWidget(buildReloadOffer());
    // An ordinary table, also one table of a linked group, lists its batches. The group's own
    // entry lists the tables instead, one item per table.
    if (!current.isRelationDeskFlag.value_or(false)) {
        for (int i = 0; i < int(current.orderTypeList.size()); ++i)
            column->addWidget(
                new OrderGroupItemWidget(current.orderTypeList[size_t(i)], i, batchMode, actions, rowGroup));
    } else {
        const std::vector<DeskModel> tables = cart->deskModels();
        for (int i = 0; i < int(tables.size()); ++i)
            column->addWidget(new OrderGroupItemWidget(tables[size_t(i)], i, batchMode, actions, rowGroup));
    }
    CartColumn::refillSlot(m_batchSlot, list);
}

QWidget* _DeskShopCarPageState::buildReloadOffer()
{
    auto* offer = new QWidget;
    offer->setObjectName(QStringLiteral("dishesNotLoaded"));
    auto* row = new QHBoxLayout(offer);
    const int pad = qRound(SizeAdapter::width(20));
    row->setContentsMargins(pad, pad / 2, pad, pad / 2);
    CommonTextOptions wrapped;
    wrapped.maxLines = 3;
    row->addWidget(CommonText::of(trKey(QStringLiteral("str_zcwjzwcqcxjz")), 22, QColor(0xFFF5222D), wrapped), 1);
    CustomClickOptions options;
    // The reload is not awaited. The offer disappears with the next refill in which dishesLoaded()
    // answers true.
    options.onTapCallback =
        whileAlive(this, [](_DeskShopCarPageState* self) { (void)self->shopCartController->getDeskOrder(); });
    auto* label = CommonText::of(trKey(QStringLiteral("str_chongxinjiazai")), 22, QColor(0xFF1677FF), cartLine(600));
    auto* button = new CustomClickWidget(label, options);
    button->setObjectName(QStringLiteral("reloadDishes"));
    row->addWidget(button, 0, Qt::AlignVCenter);
    return offer;
}

void _DeskShopCarPageState::fillTotals()
{
    // The three labels are created together in buildCartList, so testing one of them covers all.
    if (!m_countText) return;
    DeskCartForRetailController* cart = shopCartController;
    m_countText->setText(trKey(QStringLiteral("str_zongjim")) +
                         trArgs(QStringLiteral("str_jian"), {cart->goodsNumber.toFixed(0)}));
    m_sumText->setText(trKey(QStringLiteral("str_hejim")) + QStringLiteral("¥") +
                       cart->getOrderPaidAmount().toMoneyText());
    m_discountText->setText(trKey(QStringLiteral("str_yiyouhuim")) + cart->getDiscountAmount().toMoneyText());
}

// ---- the operation column ---------------------------------------------------------

QWidget* _DeskShopCarPageState::buildOperationColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("deskOperations"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(SizeAdapter::height(kOperationGap)));
    layout->addWidget(operationButton(QStringLiteral("str_zuotaicaozuo"),
                                      QStringLiteral("images/icon_back_table_list.png"), QString(), false,
                                      &_DeskShopCarPageState::leave, QStringLiteral("opLeave")));
    // The leave button above stays outside this slot because it does not depend on the cart.
    // Everything in the slot is rebuilt by fillOperations at each change.
    auto* slotHost = new QWidget;
    m_operationSlot = new QVBoxLayout(slotHost);
    m_operationSlot->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slotHost, 1);
    return column;
}

QWidget* _DeskShopCarPageState::operationButton(const QString& textKey, const QString& icon,
                                                const QString& disabledIcon, bool disabled,
                                                void (_DeskShopCarPageState::*action)(), const QString& name,
                                                std::optional<QColor> background)
{
    // The icon above its text, two lines where the text needs them (English).
    RetailOperationButton::Look look;
    look.background = background;
    look.disabledIcon = disabledIcon;
    look.height = kOperationHeight;
    // build() takes the enabled state, hence the negation. The action is bound through whileAlive,
    // so a tap delivered after the screen is gone has no effect.
    auto* button = RetailOperationButton::build(icon, trKey(textKey), whileAlive(this, action), !disabled, name, look);
    button->setProperty("disabledButton", disabled);
    return button;
}

// Tells whether linking is disabled for this table. A relation code without a row disables
// nothing. For any relation but single the row's linkBlocked decides and the status is not looked
// at. A single table may be linked while free, opened or ordered; an absent status is compared as
// 0.
bool _DeskShopCarPageState::getLianTaiDisbale(const DeskModel& table)
{
    const DeskRelationRow* relation = DeskRelations::row(table.isRelation);
    if (!relation) return false;
    if (relation->code != DeskRelation::single) return relation->linkBlocked;
    const int64_t status = table.status.value_or(0);
    return !(status == DeskStatus::free || status == DeskStatus::opened || status == DeskStatus::ordered);
}

// Works like getLianTaiDisbale with mergeBlocked in place of linkBlocked, but allows fewer states:
// a single table with status ordered can still be linked and can no longer be merged.
bool _DeskShopCarPageState::geBinTaiDisbale(const DeskModel& table)
{
    const DeskRelationRow* relation = DeskRelations::row(table.isRelation);
    if (!relation) return false;
    if (relation->code != DeskRelation::single) return relation->mergeBlocked;
    const int64_t status = table.status.value_or(0);
    return !(status == DeskStatus::free || status == DeskStatus::opened);
}

void _DeskShopCarPageState::fillOperations()
{
    if (!m_operationSlot) return;
    DeskCartForRetailController* cart = shopCartController;
    const DeskModel current = cart->getCurDesk();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(SizeAdapter::height(kOperationGap)));
    const bool batchMode = cart->isBatchMode;
    layout->addWidget(operationButton(batchMode ? QStringLiteral("str_quxiaopiliang") : QStringLiteral("str_piliang"),
                                      QStringLiteral("images/icon_batch.png"),
                                      QStringLiteral("images/icon_batch_disable.png"), cart->goodsNumber.isZero(),
                                      &_DeskShopCarPageState::toggleBatchMode, QStringLiteral("opBatch")));
    // Batch mode replaces the table buttons with delete and return, and each wants a selection of
    // one kind. Two unsent dishes enable delete, two sent ones enable return, and one of each
    // enables neither, as does an empty selection.
    if (batchMode) {
        layout->addWidget(operationButton(QStringLiteral("str_shanchu"), QStringLiteral("images/icon_batch_delete.png"),
                                          QStringLiteral("images/icon_batch_delete_disable.png"),
                                          !(cart->selectedUnsentCount > 0 && cart->selectedSentCount == 0),
                                          &_DeskShopCarPageState::deleteSelected, QStringLiteral("opDelete")));
        layout->addWidget(operationButton(QStringLiteral("str_tuicai"),
                                          QStringLiteral("images/icon_batch_refund_food.png"),
                                          QStringLiteral("images/icon_batch_refund_food_disable.png"),
                                          !(cart->selectedSentCount > 0 && cart->selectedUnsentCount == 0),
                                          &_DeskShopCarPageState::returnSelected, QStringLiteral("opReturn")));
    } else {
        layout->addWidget(operationButton(QStringLiteral("str_chedan"), QStringLiteral("images/icon_chedan.png"),
                                          QStringLiteral("images/icon_chedan_disable.png"), !cart->isCanRomoveOrder(),
                                          &_DeskShopCarPageState::cancelOrder, QStringLiteral("opCancel")));
        // A transfer concerns a single table, so the button is disabled as soon as the cart holds
        // two or more.
        layout->addWidget(operationButton(QStringLiteral("str_zhuantai"),
                                          QStringLiteral("images/icon_change_table.png"),
                                          QStringLiteral("images/icon_change_table_disable.png"), cart->deskCount() > 1,
                                          &_DeskShopCarPageState::transferTable, QStringLiteral("opTransfer")));
        layout->addWidget(operationButton(QStringLiteral("str_bintai"), QStringLiteral("images/icon_merge_table.png"),
                                          QStringLiteral("images/icon_merge_table_disable.png"),
                                          geBinTaiDisbale(current), &_DeskShopCarPageState::mergeTables,
                                          QStringLiteral("opMerge")));
        // One button serves both directions. undoable() picks the label here and the action in
        // linkOrCancelLink, and the two must keep asking the same question or the button would do
        // the opposite of what it says.
        const bool undo = DeskRelations::undoable(current.isRelation);
        layout->addWidget(operationButton(
            undo ? QStringLiteral("str_quxiaoliantai") : QStringLiteral("str_liantai"),
            QStringLiteral("images/icon_relation_table.png"), QStringLiteral("images/icon_relation_table_disable.png"),
            getLianTaiDisbale(current), &_DeskShopCarPageState::linkOrCancelLink, QStringLiteral("opLink")));
        layout->addWidget(operationButton(QStringLiteral("str_daogouyuan"), QStringLiteral("images/icon_server.png"),
                                          QString(), false, &_DeskShopCarPageState::chooseSalesperson,
                                          QStringLiteral("opSalesperson")));
    }
    // The stretch pushes the remaining buttons to the bottom, where they keep their place
    // whichever set stands above.
    layout->addStretch(1);
    // A pre-bill needs dishes already sent, so unsent dishes alone leave the button disabled.
    layout->addWidget(
        operationButton(QStringLiteral("str_yujiezhang"), QStringLiteral("images/icon_cashier_pre_payment_btn.png"),
                        QStringLiteral("images/icon_cashier_pre_payment_btn_disable.png"), cart->sentCount == 0,
                        &_DeskShopCarPageState::preBill, QStringLiteral("opPreBill"), QColor(0xFF12B76A)));
    layout->addWidget(operationButton(QStringLiteral("str_huiyuan"), QStringLiteral("images/icon_huiyuan.png"),
                                      QString(), false, &_DeskShopCarPageState::openMember, QStringLiteral("opMember"),
                                      QColor(0xFFF79009)));

    // Place the order and settle: text only, dimmed while there is nothing to send or settle.
    const auto textButton = [this](const QString& key, double height, QColor background, QColor text,
                                   void (_DeskShopCarPageState::*action)(), const QString& name) {
        CustomClickOptions options;
        options.height = height;
        options.radius = 6;
        options.backgroundColor = background;
        options.alignment = Qt::AlignCenter;
        // Dimming changes the colours only; the tap is delivered all the same. The action itself
        // has to deal with having nothing to do, as settle does with a toast when there are no
        // goods.
        options.onTapCallback = whileAlive(this, action);
        // A label too long for one line takes two smaller ones.
        const QString label = trKey(key);
        QFont font;
        font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(28))));
        // The label is measured at size 28 against a width of 152 (168 - 16) design units. A wider
        // one is drawn at size 22, where maxLines 2 lets it wrap.
        const bool twoLines = QFontMetricsF(font).horizontalAdvance(label) > SizeAdapter::width(168 - 16);
        CommonTextOptions textOptions = cartLine(600, Qt::AlignCenter);
        textOptions.maxLines = 2;
        auto* button = new CustomClickWidget(CommonText::of(label, twoLines ? 22 : 28, text, textOptions), options);
        button->setObjectName(name);
        return button;
    };
    // The two buttons look at different figures. With goods in the cart but none unsent, ordering
    // is dimmed while settling stays lit.
    const bool toSend = cart->unsentCount != 0;
    layout->addWidget(textButton(QStringLiteral("str_xiadan"), 80, toSend ? QColor(0xFF3377FF) : QColor(0xFF22458F),
                                 toSend ? QColor(Qt::white) : QColor(255, 255, 255, 110),
                                 &_DeskShopCarPageState::placeOrder, QStringLiteral("opPlaceOrder")));
    const bool toSettle = !cart->goodsNumber.isZero();
    layout->addWidget(textButton(QStringLiteral("str_jiesuan"), 100,
                                 toSettle ? QColor(0xFFF5222D) : QColor(245, 34, 45, 110),
                                 toSettle ? QColor(Qt::white) : QColor(255, 255, 255, 110),
                                 &_DeskShopCarPageState::settle, QStringLiteral("opSettle")));
    CartColumn::refillSlot(m_operationSlot, column);
}

void _DeskShopCarPageState::leave()
{
    // Drops a second tap while the first is still saving. The result of goBackCheck is not looked
    // at here, because the closeScreen handler set in initState takes the screen away.
    if (!beginStep()) return;
    // Unsaved dishes are saved first; the cart then closes the screen.
    QCoro::connect(shopCartController->goBackCheck(true), this, [this](bool) { endStep(); });
}

void _DeskShopCarPageState::toggleBatchMode()
{
    shopCartController->isBatchMode = !shopCartController->isBatchMode;
    // isBatchMode is assigned directly, which tells no listener. Without update() the buttons and
    // batches would go on showing the former mode.
    shopCartController->update();
}

void _DeskShopCarPageState::deleteSelected()
{
    if (!beginStep()) return;
    // The argument selects the kind of removal: 2 here deletes unsent dishes, 1 in returnSelected
    // returns sent ones. The buttons are enabled only for a selection of the matching kind.
    QCoro::connect(shopCartController->removeAllGoods(2), this, [this](bool) { endStep(); });
}

void _DeskShopCarPageState::returnSelected()
{
    if (!beginStep()) return;
    QCoro::connect(shopCartController->removeAllGoods(1), this, [this](bool) { endStep(); });
}

void _DeskShopCarPageState::cancelOrder()
{
    if (!beginStep()) return;
    // The cart asks the reason, prints the cancel ticket and closes the screen.
    QCoro::connect(shopCartController->deleteDeskOrder(), this, [this](const DeskOrderCancellation&) { endStep(); });
}

// Runs the way shared by transfer, merge and link: save the cart, open the selector, then reload
// if asked. The step slot is held from the save until the selector closes, so no other step can
// change the order underneath it.
void _DeskShopCarPageState::openSelector(const QString& titleKey, int operateType, bool reload)
{
    // The test for unloaded dishes comes first, and || stops there, so a refusal does not take the
    // slot.
    if (shopCartController->refuseUnloaded() || !beginStep()) return;
    QCoro::connect(shopCartController->goBackCheck(false), this, [this, titleKey, operateType, reload](bool saved) {
        // If the dishes were not saved the selector does not open, and the slot must be freed here
        // because the inner callback will never run.
        if (!saved) {
            endStep();
            return;
        }
        QCoro::connect(routeResult(DeskSelectPage::open(trKey(titleKey), operateType)), this,
                       [this, reload](const QVariant& result) {
                           endStep();
                           // A cancelled selector gives an invalid value and leaves the cart
                           // alone. The reload runs after endStep, so it does not hold the slot.
                           if (reload && result.isValid() && result.toInt() == 1)
                               (void)shopCartController->getDeskOrder();
                       });
    });
}

void _DeskShopCarPageState::transferTable()
{
    openSelector(QStringLiteral("str_zhuantai"), DeskSelectPage::transfer, true);
}

void _DeskShopCarPageState::mergeTables()
{
    openSelector(QStringLiteral("str_bintai"), DeskSelectPage::merge, false);
}

void _DeskShopCarPageState::linkOrCancelLink()
{
    // The table is read again at the tap and not taken from the last drawing of the button, so the
    // action fits its present relation.
    const DeskModel current = shopCartController->getCurDesk();
    if (DeskRelations::undoable(current.isRelation)) {
        cancelDeskMearge();
        return;
    }
    openSelector(QStringLiteral("str_liantai"), DeskSelectPage::link, true);
}

void _DeskShopCarPageState::cancelDeskMearge()
{
    // The link is undone by the id of the cart's first table, whichever table is current in the
    // switcher. Without a first table the method returns before it takes the step slot.
    DeskTableCart* first = shopCartController->table(0);
    if (!first || !beginStep()) return;
    QCoro::connect(outcomeOf(RestaurantTableService::undoLink(first->desk.id.value_or(0))), this,
                   [this](TaskOutcome<void> undone) {
                       endStep();
                       // A failure removes the loading display, shows the message and keeps the
                       // screen open. After a success the screen closes with 1, so the cart is not
                       // rearranged here.
                       if (undone.failure) {
                           hideLoading();
                           ToastMan::showErrorMessage(undone.failure);
                           return;
                       }
                       Nav::back(QVariant(1), kBoardNavigatorId);
                   });
}

void _DeskShopCarPageState::chooseSalesperson()
{
    QCoro::connect(ShoppingGuideDialog::choose(), this, [this](const std::optional<ShopSaleManBean>& guide) {
        // Closing the dialog without a choice keeps the salesperson chosen before.
        if (!guide) return;
        shopCartController->saleManBean = *guide;
        // Setting saleManBean is a plain assignment, so the second screen has to be told
        // separately.
        shopCartController->sendMessage2SubScreen();
    });
}

void _DeskShopCarPageState::preBill()
{
    (void)shopCartController->preBill();
}

void _DeskShopCarPageState::openMember()
{
    if (memberController && memberController->isMemberLogin()) {
        // The record is tested separately from the login state. If a login is reported without a
        // record, nothing opens, and the login dialog does not come up either.
        if (const MemberInfoBean* member = memberController->loggedInMember())
            MemberInfoDialog::show(QString::fromStdString(member->phone.value_or("")), memberCart());
        return;
    }
    MemberLoginDialog::show(memberCart());
}

void _DeskShopCarPageState::placeOrder()
{
    if (!beginStep()) return;
    // The cart saves, prints the tickets, marks the tables ordered and closes the screen.
    QCoro::connect(shopCartController->commitOrder(), this, [this](const DeskOrderSubmission&) { endStep(); });
}

void _DeskShopCarPageState::settle()
{
    const DeskModel current = shopCartController->getCurDesk();
    // A single table of a linked group cannot be settled: the cashier gets a toast and nothing is
    // saved. Only the group's own entry, marked by isRelationDeskFlag, goes on.
    if (current.isRelation == DeskRelation::linked && !current.isRelationDeskFlag.value_or(false)) {
        ToastMan::show(trKey(QStringLiteral("str_qzltzjxjs")));
        return;
    }
    if (shopCartController->refuseUnloaded() || !beginStep()) return;
    QCoro::connect(shopCartController->goBackCheck(false), this, [this](bool saved) {
        // The slot is freed before the early returns below, so that the buttons work again whether
        // the save failed, the cart was empty or the settlement opened.
        endStep();
        if (!saved) return;
        // The goods are collected only now, after goBackCheck, so the settlement gets the lines as
        // they stand after saving.
        std::vector<GoodsBean> goods = shopCartController->findSettleGoodsList();
        if (goods.empty()) {
            ToastMan::show(trKey(QStringLiteral("str_qxtjsp")));
            return;
        }
        (void)shopCartController->orderPay(std::move(goods));
    });
}

// ---- the cart pane ------------------------------------------------------------------

void _DeskShopCarPageState::showInputDinerPop()
{
    DeskCartForRetailController* cart = shopCartController;
    // Set before the keypad is pushed, so the header hides its pull mark and a further tap closes
    // this keypad instead of opening a second one.
    cart->isShowDeskGride.set(true);
    const DeskModel current = cart->getCurDesk();
    // The keypad starts from the number the header shows, by the same fallback to the capacity.
    const int64_t start = current.dinersNum.value_or(0) != 0 ? *current.dinersNum : current.capacity.value_or(0);
    auto* keypad = new DeskNumKeyBoardWidget(int(start), whileAlive(this, &_DeskShopCarPageState::onDinersConfirmed),
                                             whileAlive(this, &_DeskShopCarPageState::closeCartPaneOverlay));
    (void)Nav::to(keypad, DeskShopCarPage::kCartPaneNavigatorId, cartPaneOverlay());
}

void _DeskShopCarPageState::onDinersConfirmed(const QString& entry)
{
    // getCurDesk() gives a copy; the new count has to be stored in the cart's own table, so the
    // table itself is fetched here.
    DeskTableCart* current = shopCartController->currentTable();
    if (!current) return;
    bool ok = false;
    const long long read = entry.toLongLong(&ok);
    // An entry that is not a whole number, such as an empty one, becomes no count at all, while
    // "12" becomes 12.
    const std::optional<int64_t> diners = ok ? std::optional<int64_t>(read) : std::nullopt;
    // An unchanged count sends no request. The comparison is between optionals, so none and 0
    // count as different and confirming 0 on a table without a count is sent.
    if (diners == current->desk.dinersNum) return;
    // The count shown stays the new one even when the back end refuses it.
    current->desk.dinersNum = diners;
    (void)shopCartController->editeDinerPep(current->desk);
    // The count was written straight into the record, which tells no listener, so the header is
    // refilled by hand.
    refreshHeader();
}

void _DeskShopCarPageState::toggleTableSwitcher()
{
    DeskCartForRetailController* cart = shopCartController;
    // The chip works as a toggle: with an overlay up, be it the switcher or the keypad, a tap only
    // closes it.
    if (cart->isShowDeskGride.peek()) {
        closeCartPaneOverlay();
        return;
    }
    cart->isShowDeskGride.set(true);
    const DeskModel current = cart->getCurDesk();
    DeskGrideWidget::Actions actions;
    actions.pick = [cart](int index) {
        cart->curDeskIndex.set(index);
        cart->update();
    };
    actions.close = whileAlive(this, &_DeskShopCarPageState::closeCartPaneOverlay);
    auto* switcher =
        new DeskGrideWidget(cart->deskModels(), current.isRelation == DeskRelation::linked, current.id, actions);
    (void)Nav::to(switcher, DeskShopCarPage::kCartPaneNavigatorId, cartPaneOverlay());
}

void _DeskShopCarPageState::closeCartPaneOverlay()
{
    // The flag is cleared even when there is no page to pop, so header and pane cannot stay out of
    // step. canPop() protects the lowest page of the pane, the batch list, from being removed.
    shopCartController->isShowDeskGride.set(false);
    if (Navigator* pane = Nav::byId(DeskShopCarPage::kCartPaneNavigatorId); pane && pane->canPop()) pane->pop();
}

void _DeskShopCarPageState::queryGoodsByBarcode(const QString& code)
{
    // The dialogs come from the first source there is: scanDialogs of this state, then the
    // installed set, then an empty one. Those from scanDialogs are used unchanged, while for the
    // other two editSpecGoods is replaced below.
    ScanCodeDialogs dialogs;
    if (scanDialogs)
        dialogs = *scanDialogs;
    else if (const ScanCodeDialogs* installed = Installed<ScanCodeDialogs>::get())
        dialogs = *installed;
    // Goods with specifications are chosen for this table, in the restaurant's mode.
    if (!scanDialogs)
        dialogs.editSpecGoods = [lines = cartLines()](ScanCodeQueryResultBean answer) {
            return GoodsInfoPage::open(IndustryMode::restaurant, std::nullopt, std::move(answer), lines);
        };
    // Each code runs to its end on its own, under a hold of the overlay of its
    // own; the table takes its dishes in the order scanned.
    DeskScanAction::queryGoodsByBarcode(code, shopCartController, codeLookupHold(), std::move(dialogs),
                                        scanner->order()->take());
}
