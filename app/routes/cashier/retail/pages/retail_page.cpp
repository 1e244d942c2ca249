/*
 * Runs the retail till page: cart lines and totals on the left, a column of buttons in the middle
 * and the goods pane on the right. The cart controller holds the sale, and the page draws from it:
 * scans, buttons and keys change the cart, its signals come back through applyRowChanges for the
 * rows and refreshTotals for the totals and buttons. initState must come first, since building the
 * content uses the scanner, the row list and the cart it creates. Dialogs and settlement run
 * asynchronously, so their callbacks are bound to the life of the page or the cart. Settlement,
 * member pages and the line editor are reached through RetailPageLinks, where a link may be unset.
 */
#include "routes/cashier/retail/pages/retail_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/navigator.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/dialog/goods_with_no_code_dialog.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "widgets/smart_refresh_list_widget.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/dialog/number_plate_dialog.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/common/service/goods_edit_after_service.h"
#include "routes/cashier/common/service/scan_order.h"
#include "common/native_state_controller.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/retail/service/hang_order_get_service.h"
#include "routes/cashier/retail/service/retail_scan_action.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/common/widget/cart_row_list.h"
#include "routes/cashier/retail/widget/retail_operation_button.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/common/global_controller.h"
#include "widgets/text_field_controller.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/text_fit.h"

namespace {

const QColor kCartText(0xFF333333);
const QColor kAccent(0xFFF5222D);
const QColor kCollectColor(0xFFF5222D);

// The logged-in cashier's parked orders; none while the record boxes are not open.
int parkedOrderCount()
{
    // A count that cannot be read becomes 0 instead of an exception, because this runs while the
    // page is being drawn. The pick-up button then shows as if nothing were parked, and a tap on
    // it ends in the toast for an empty list.
    try {
        return HangOrderService().getHangOrderCountWithCurrentUser();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

BaseWidgetState* RetailPage::getState()
{
    return new _RetailPageState;
}

// Creates what the build step relies on, then subscribes to the cart. The listeners may fire
// before any label or slot exists, which is why the refresh methods check mounted() and fillTotals
// also checks its label.
void _RetailPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Every user of the retail cart finds it by type. It goes with the route
    // that holds this page (a session's "/main"), whatever lies over the page
    // when it is first shown.
    PutOptions cartOptions;
    // Outside a route there is no id to tie the cart to, so it is registered as permanent instead.
    if (Route* route = Route::of(widget()))
        cartOptions.route = route->id();
    else
        cartOptions.permanent = true;
    shopCartController = Di::put(new ShopCartForRetailController(), cartOptions);
    shopCartController->loadingProxy = loadingProxy();
    // The cart is handed a function for asking a weight, so the dialog is chosen here by the page
    // and the controller needs no knowledge of it.
    shopCartController->weightAsker = [](GoodsBean goods) {
        return StockGoodsWeightDialog::ask(std::move(goods), false);
    };
    nativeStateController = Di::find<NativeStateController>();
    globalController = Di::find<GlobalController>();
    memberController = Di::find<MemberController>();
    // One group is shared by the rows made in makeRow, so that a single closeAll() reaches
    // whichever row is open, on a refill as well as on scrolling.
    rowGroup = new SlidableRowGroup(this);

    CartScanner::Options scanning;
    scanning.tabs = globalController;
    scanning.tabIndex = RetailPage::kTabIndex;
    scanning.onCode = whileAlive(this, [](auto* self, const QString& code) { self->queryGoodsByBarcode(code); });
    // The keys work only while tab 1 is current.
    scanning.onTabChanged = whileAlive(this, [](auto* self, bool current) {
        for (QShortcut* shortcut : self->m_shortcuts)
            if (shortcut) shortcut->setEnabled(current);
    });
    // The options are moved in, so they must be complete by now. The tab callback loops over
    // m_shortcuts, which stays empty until installShortcuts runs; a tab change before that has
    // nothing to switch.
    scanner = new CartScanner(this, std::move(scanning));
    scannerController = scanner->fieldController();
    // The list calls back into makeRow when it needs a widget for a line, so rows are made on
    // demand and not for the whole cart at once.
    m_lines = std::make_unique<CartLineRows>(shopCartController->lines(),
                                             [this](const GoodsBean& line) -> QWidget* { return makeRow(line); });
    m_lines->beforeFill = [this] { rowGroup->closeAll(); };
    // The service may be absent, and then the plate button stays hidden. When it is there, a
    // change of its settings goes through refreshTotals to fillParkButton, which shows or hides
    // the button.
    if (NumberPlateService* plates = Di::find<NumberPlateService>())
        m_watches.push_back(plates->refreshCounter.listen(whileAlive(this, [](auto* self) { self->refreshTotals(); })));
    // The rows follow the lines that changed; the totals follow every change.
    QObject::connect(&shopCartController->lines(), &ShopCart::committed, this,
                     [this](const ShopCartChange& change) { applyRowChanges(change); });
    m_watches.push_back(
        shopCartController->version.listen(whileAlive(this, [](auto* self) { self->refreshTotals(); })));
    // The plate number appears in the totals alone, so the buttons and the selection need no
    // refresh here.
    m_watches.push_back(
        shopCartController->numberPlate.listen(whileAlive(this, [](auto* self) { self->fillTotals(); })));
}

// The scanner is stopped and the watches are dropped before the base class tears down, so that
// neither calls into a page that is half gone.
void _RetailPageState::dispose()
{
    scanner->stop();
    m_watches.clear();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

void _RetailPageState::onResume()
{
    BaseKeepAliveWithNoTitlePageState::onResume();
    scanner->resume(true);
}

bool _RetailPageState::isCurrentTab() const
{
    return scanner->isCurrentTab();
}

// ---- layout -------------------------------------------------------------------

QWidget* _RetailPageState::buildContentWidget()
{
    // The shortcuts hang on the state's own widget and not on the page built below, so they
    // outlast a rebuild of the content.
    installShortcuts(widget());
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The second argument is a stretch factor, not a width in pixels. The three add up to 560 +
    // 168 + 1088 = 1816, so a row 1816 wide gives each column its own number and one 908 wide
    // gives 280, 84 and 544, as far as the minimum sizes allow.
    row->addWidget(buildCartColumn(), 560);
    row->addWidget(buildButtonColumn(), 168);

    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("goodsPane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(NestedRouteNavigator::build(
        []() -> QWidget* {
            if (const auto& make = RetailPageLinks::active().goodsPane) return make();
            return new GoodsListPage(RetailPage::kGoodsPaneNavigatorId);
        },
        RetailPage::kGoodsPaneNavigatorId));
    row->addWidget(pane, 1088);
    // Comes last because the labels and the two button slots have just been created empty; this
    // call gives them their first content.
    refreshCart();
    return page;
}

QWidget* _RetailPageState::buildCartColumn()
{
    QWidget* header = CartColumn::header(CashierCommonWidget::buildShopAndUserInfo(),
                                         scanner->buildField(QStringLiteral("scannerField")));
    // Stays null without a member controller, and the column is then built with no member strip.
    QWidget* member = nullptr;
    if (memberController) {
        member = CashierCommonWidget::buildMemberInfoLabel(
            memberController, whileAlive(this, [](auto* self, const QString&) { self->openMember(); }));
    }
    QScrollArea* lines = m_lines->build(QStringLiteral("cartList"));
    // Scrolling closes an open row.
    QObject::connect(lines->verticalScrollBar(), &QScrollBar::valueChanged, rowGroup, &SlidableRowGroup::closeAll);
    return CartColumn::column(QStringLiteral("cartColumn"), header, member, CartColumn::card(lines, buildTotals()));
}

QWidget* _RetailPageState::buildTotals()
{
    const QColor grey(0xFF666666);
    // Filled by summary() in the order of the cells listed below: guide, plate, count, sum. The
    // four indexes further down depend on that order, so moving a cell means moving its index too.
    std::vector<QPointer<CommonTextLabel>> texts;
    QWidget* totals =
        CartColumn::summary(QStringLiteral("cartTotals"),
                            // A guide's long name takes a second line rather than be cut.
                            {{{QStringLiteral("guideText"), 22, grey, Qt::AlignLeft, std::nullopt, 2},
                              {QStringLiteral("plateText"), 22, grey, Qt::AlignRight, std::nullopt}},
                             {{QStringLiteral("countText"), 26, kCartText, Qt::AlignLeft, std::nullopt, 2},
                              {QStringLiteral("sumText"), 32, kAccent, Qt::AlignRight, std::nullopt, 1, true}}},
                            texts);
    m_guideText = texts[0];
    m_plateText = texts[1];
    m_countText = texts[2];
    m_sumText = texts[3];
    return totals;
}

// Buttons whose target link is unset are still built, but switched off, so the column keeps its
// layout. The links are read once here; the actions read them again when they run.
QWidget* _RetailPageState::buildButtonColumn()
{
    const RetailPageLinks& links = RetailPageLinks::active();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("buttonColumn"));
    auto* layout = new QVBoxLayout(column);
    const int gap = scaledPx(12);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);

    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_retail_no_code.png"), trKey(QStringLiteral("str_wumashangping")),
        whileAlive(this, [](auto* self) { self->addNoCodeGoods(); }), true, QStringLiteral("noCodeButton")));
    // A return ends in the settlement page, so the button depends on that link. F2 makes the same
    // check by itself, because a key does not pass through the button.
    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_retail_return.png"), trKey(QStringLiteral("str_tuihuo")),
        whileAlive(this, &_RetailPageState::returnGoods), bool(links.openSettlement), QStringLiteral("returnButton")));
    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_retail_clear.png"), trKey(QStringLiteral("str_qingkongshangping")),
        whileAlive(this, &_RetailPageState::clearGoods), true, QStringLiteral("clearButton")));
    // An empty slot keeps this button's place in the column. fillParkButton can then replace the
    // content later without touching the neighbours; the park button below works the same way.
    auto* plateSlot = new QVBoxLayout;
    plateSlot->setContentsMargins(0, 0, 0, 0);
    m_plateSlot = plateSlot;
    layout->addLayout(plateSlot);
    auto* parkSlot = new QVBoxLayout;
    parkSlot->setContentsMargins(0, 0, 0, 0);
    m_parkSlot = parkSlot;
    layout->addLayout(parkSlot);
    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_retail_guide.png"), trKey(QStringLiteral("str_daogouyuan")),
        whileAlive(this, [](auto* self) { self->chooseShoppingGuide(); }), true, QStringLiteral("guideButton")));
    layout->addStretch(1);
    // Either link is enough to switch the button on, since openMember chooses between login and
    // member details by whether a member is logged in at that moment.
    layout->addWidget(RetailOperationButton::build(
        QStringLiteral("images/icon_retail_member.png"), trKey(QStringLiteral("str_huiyuan")),
        whileAlive(this, &_RetailPageState::openMember), bool(links.openMemberLogin) || bool(links.openMemberInfo),
        QStringLiteral("memberButton")));

    CustomClickOptions collectOptions;
    collectOptions.height = 120;
    collectOptions.radius = 6;
    collectOptions.alignment = Qt::AlignCenter;
    const bool canSettle = bool(links.openSettlement);
    collectOptions.backgroundColor = canSettle ? kCollectColor : QColor(0xFF7A3A40);
    // Without a settlement link no tap handler is set at all, besides the button being disabled
    // below.
    if (canSettle) collectOptions.onTapCallback = whileAlive(this, [](auto* self) { self->collectPayment(); });
    // One line, a little smaller where the word is wider than the button
    // (English at a small window), never broken inside the word.
    auto* collectText =
        new FittingTextLabel(trKey(QStringLiteral("str_shouyin")),
                             CommonTextStyle::setMediumStyle(32, canSettle ? QColor(Qt::white) : QColor(0x88FFFFFF)), 1,
                             Qt::AlignCenter, 0.5);
    collectText->setObjectName(QStringLiteral("collectText"));
    auto* collect = new CustomClickWidget(collectText, collectOptions);
    collect->setObjectName(QStringLiteral("collectButton"));
    collect->setEnabled(canSettle);
    layout->addWidget(collect);
    return column;
}

// An empty cart gives the pick-up button with the number of parked orders, a filled one the
// parking button without a number. Both share one callback, and hangOrPickUpOrder looks at the
// cart again when tapped, so the action follows the cart and not the picture on the button.
QWidget* _RetailPageState::buildParkButton(int count)
{
    if (shopCartController->isEmpty()) {
        return RetailOperationButton::build(
            QStringLiteral("images/icon_retail_pick_up.png"), trKey(QStringLiteral("str_qudan")),
            whileAlive(this, [](auto* self) { self->hangOrPickUpOrder(); }), true, QStringLiteral("parkButton"), count);
    }
    return RetailOperationButton::build(
        QStringLiteral("images/icon_retail_park.png"), trKey(QStringLiteral("str_guadan")),
        whileAlive(this, [](auto* self) { self->hangOrPickUpOrder(); }), true, QStringLiteral("parkButton"));
}

// ---- redrawing from the cart ----------------------------------------------------

void _RetailPageState::refreshCart()
{
    if (!mounted()) return;
    // Order matters here: the rows are refilled first, then the remembered row is forgotten, so
    // that markSelectedRow, called from refreshTotals, looks up the new widget and marks it.
    m_lines->fill();
    m_selectedRowWidget.clear();
    refreshTotals();
}

// Brings everything but the rows in line with the cart. The selection is corrected before anything
// is marked, because removed lines can leave the index past the end.
void _RetailPageState::refreshTotals()
{
    if (!mounted()) return;
    const int lines = int(shopCartController->goodsLines().size());
    // With three lines and row 2 selected, removing one leaves two lines and the selection moves
    // to row 1. When the last line goes, 0 - 1 gives -1, which selectedLine reads as no selection.
    if (selectedRow >= lines) selectedRow = lines - 1;
    markSelectedRow();
    fillTotals();
    fillParkButton();
}

ShopCartGoodsItemWidget* _RetailPageState::makeRow(const GoodsBean& line)
{
    // The edit callback captures a copy of the line, because a reference into the cart could
    // dangle once the cart changes while the row is still on screen.
    auto* row = new ShopCartGoodsItemWidget(
        line, whileAlive(this, [line](auto* self) { self->editLine(line); }),
        whileAlive(this, [](auto* self, const GoodsBean& chosen) { self->deleteLine(chosen); }), rowGroup);
    // A row is made when it comes into view: the selected line's row comes marked.
    if (&line == selectedLine()) {
        // The test above compares addresses, so it holds just for a reference to the cart's own
        // element; a copy of the line would not match. The former row is unmarked first so that
        // two rows are not shown as selected.
        if (m_selectedRowWidget) m_selectedRowWidget->setSelected(false);
        m_selectedRowWidget = row;
        row->setSelected(true);
    }
    return row;
}

// Handles the rows alone; the totals have their own listener on the cart's version. After a reset
// the remembered row no longer counts, and the next markSelectedRow finds it anew.
void _RetailPageState::applyRowChanges(const ShopCartChange& change)
{
    if (!mounted()) return;
    m_lines->apply(change);
    if (change.reset) m_selectedRowWidget.clear();
}

void _RetailPageState::markSelectedRow()
{
    // A row out of view has no widget: it comes marked when it is made.
    CartRowList* list = m_lines->rowList();
    // Null both when there is no list yet and when the selected row has no widget. In either case
    // the old mark is still taken off below, and makeRow sets the new one later.
    auto* row = list ? qobject_cast<ShopCartGoodsItemWidget*>(list->madeRowAt(selectedRow)) : nullptr;
    if (row == m_selectedRowWidget) return;
    if (m_selectedRowWidget) m_selectedRowWidget->setSelected(false);
    m_selectedRowWidget = row;
    if (row) row->setSelected(true);
}

void _RetailPageState::fillTotals()
{
    // m_countText stands for all four labels: they are created together in buildTotals, and until
    // then there is nothing to fill.
    if (!mounted() || !m_countText) return;
    const auto& guide = shopCartController->shoppingGuide;
    // A label set to the text it shows would be measured and laid out again for nothing.
    CartColumn::setTextIfChanged(
        m_guideText, trKey(QStringLiteral("str_daogouyuanm")) +
                         QString::fromStdString(guide ? guide->assistantStaff.value_or("") : std::string()));
    CartColumn::setTextIfChanged(m_plateText,
                                 trKey(QStringLiteral("str_haomapaim")) + shopCartController->numberPlate.peek());
    CartColumn::setTextIfChanged(
        m_countText, trKey(QStringLiteral("str_zongjim")) +
                         trArgs(QStringLiteral("str_jian"), {shopCartController->getGoodsNumber().toFixed(0)}));
    CartColumn::setTextIfChanged(m_sumText, trKey(QStringLiteral("str_hejim")) +
                                                shopCartController->getOrderPaidAmount().toMoneyText());
}

void _RetailPageState::fillParkButton()
{
    // Made anew only when what they show changed: not on every scan.
    const bool empty = shopCartController->isEmpty();
    // The parked orders are counted just while the cart is empty; otherwise 0 stands in and the
    // store is not asked. Going from one line to two gives an equal look and no rebuild, while an
    // empty cart with 3 parked orders goes from {true, 3, shown} to {false, 0, shown} on the first
    // scan and is drawn again.
    const ParkLook look{empty, empty ? parkedOrderCount() : 0, numberPlateButtonShown()};
    // An equal look is not enough by itself: a slot that was just built is empty and must be
    // filled even if nothing else changed.
    if (m_parkLook == look && m_parkSlot && m_parkSlot->count() > 0) return;
    m_parkLook = look;
    CartColumn::refillSlot(m_parkSlot, buildParkButton(look.parkedOrders));
    QWidget* plate = look.plateShown
                         ? RetailOperationButton::build(QStringLiteral("images/icon_retail_plate.png"),
                                                        trKey(QStringLiteral("str_haomapai")),
                                                        whileAlive(this, [](auto* self) { self->editNumberPlate(); }),
                                                        true, QStringLiteral("plateButton"))
                         : nullptr;
    // The slot is refilled with a widget of no height, which replaces a plate button that was
    // shown before.
    if (!plate) {
        plate = new QWidget;
        plate->setFixedHeight(0);
    }
    CartColumn::refillSlot(m_plateSlot, plate);
}

bool _RetailPageState::numberPlateButtonShown() const
{
    const NumberPlateService* plates = Di::find<NumberPlateService>();
    if (!plates) return false;
    const auto& setting = plates->numberPlateStatusBean;
    // Missing settings count against the button: an absent switch reads as false and an absent
    // type as -1, which is not 0. A setting that is enabled but has no type therefore keeps the
    // button hidden.
    return setting && setting->enableNumberPlate.value_or(false) && setting->numberPlateType.value_or(-1) == 0;
}

// ---- the scanner and its focus ------------------------------------------------------

void _RetailPageState::queryGoodsByBarcode(const QString& code)
{
    // Each code runs to its end on its own, under a hold of the overlay of its
    // own; the cart takes its goods in the order scanned.
    RetailScanAction::queryGoodsByBarcode(code, codeLookupHold(), std::nullopt, scanner->order()->take());
}

bool _RetailPageState::mayTakeScannerFocus() const
{
    return scanner->mayTakeFocus();
}

// Binds the keys to the same methods the buttons call. Where a button can be disabled or hidden,
// its key repeats the condition, since the shortcut works without the button.
void _RetailPageState::installShortcuts(QWidget* page)
{
    // The content may be built more than once. A second shortcut for the same key in the same
    // window would make the key ambiguous, and Qt then no longer emits activated for it.
    if (m_shortcutsInstalled) return;
    m_shortcutsInstalled = true;
    // Window-wide, so that a key works wherever the focus lies on the page
    // (also right after a toast or a rebuilt button took it); enabled only
    // while tab 1 is current and acting only while nothing lies over the page.
    const auto bind = [this, page](QKeySequence key, std::function<void()> action) {
        auto* shortcut = new QShortcut(key, page);
        shortcut->setContext(Qt::WindowShortcut);
        // The tab callback set in initState reports changes, so the state at the time of binding
        // has to be read here.
        shortcut->setEnabled(isCurrentTab());
        m_shortcuts.push_back(shortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, [this, action = std::move(action)] {
            // Enabling covers the tab, but a dialog can lie over the page while its tab is still
            // current; the second check keeps the key from acting underneath it.
            if (isCurrentTab() && mayTakeScannerFocus()) action();
        });
    };
    bind(Qt::Key_F1, [this] { addNoCodeGoods(); });
    bind(Qt::Key_F2, [this] {
        if (RetailPageLinks::active().openSettlement) returnGoods();
    });
    bind(Qt::Key_F3, [this] { clearGoods(); });
    bind(Qt::Key_F4, [this] {
        if (numberPlateButtonShown()) editNumberPlate();
    });
    bind(Qt::Key_F5, [this] { hangOrPickUpOrder(); });
    bind(Qt::Key_F6, [this] { chooseShoppingGuide(); });
    bind(Qt::Key_F7, [this] { openMember(); });
    bind(Qt::Key_F12, [this] {
        if (RetailPageLinks::active().openSettlement) collectPayment();
    });
    bind(Qt::Key_Up, [this] { moveSelection(-1); });
    bind(Qt::Key_Down, [this] { moveSelection(1); });
    bind(Qt::Key_F8, [this] {
        // With nothing selected the key does nothing. editLine takes its line by value, so the
        // editor works on a copy and not on the cart's element.
        if (const GoodsBean* line = selectedLine()) editLine(*line);
    });
    bind(Qt::Key_Delete, [this] {
        if (const GoodsBean* line = selectedLine()) deleteLine(*line);
    });
}

// ---- the cart lines -------------------------------------------------------------------

const GoodsBean* _RetailPageState::selectedLine() const
{
    const auto& lines = shopCartController->goodsLines();
    // Covers both -1 for no selection and an index that is out of date because lines went away
    // before refreshTotals corrected it. The pointer returned below leads into the cart's list and
    // is good just until that list changes, so it must not be kept.
    if (selectedRow < 0 || selectedRow >= int(lines.size())) return nullptr;
    return &lines[size_t(selectedRow)];
}

void _RetailPageState::moveSelection(int step)
{
    const int count = int(shopCartController->goodsLines().size());
    if (count == 0) {
        selectedRow = -1;
        return;
    }
    // With five lines and none selected, Down starts at row 0 and Up at row 4. From there the step
    // is clamped and does not wrap: Down on row 4 stays on row 4.
    selectedRow = selectedRow < 0 ? (step > 0 ? 0 : count - 1) : qBound(0, selectedRow + step, count - 1);
    markSelectedRow();
    if (selectedRow >= 0 && m_lines->scrollArea() && m_lines->rowList()) {
        // The row may lie out of view, where the list has no widget for it.
        const QRect place = m_lines->rowList()->placeOf(selectedRow);
        // The centre plus a margin of half the height brings the whole row into view. A row at 300
        // with a height of 80 has its centre at 339, and a margin of 40 asks for about 299 to 379.
        // If this moves the scroll bar, an open row closes as well.
        m_lines->scrollArea()->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2);
    }
}

// Takes the line by value, because the editor stays open while scans may go on changing the cart.
void _RetailPageState::editLine(GoodsBean line)
{
    // A link, where set, replaces the built-in goods page. Both give an optional line, so the
    // handling below is the same, and an empty result leaves the cart as it was.
    const auto& edit = RetailPageLinks::active().editCartLine;
    QCoro::Task<std::optional<GoodsBean>> editing =
        edit ? edit(std::move(line)) : GoodsInfoPage::open(IndustryMode::retail, std::move(line), std::nullopt);
    QCoro::connect(std::move(editing), this, [this](std::optional<GoodsBean> edited) {
        // Runs on by itself; it continues only while the cart is there.
        if (edited) (void)GoodsEditAfterService::doEditAfter(*shopCartController, std::move(*edited));
    });
}

void _RetailPageState::deleteLine(const GoodsBean& line)
{
    shopCartController->removeOneById(line);
}

// ---- the buttons ------------------------------------------------------------------------

void _RetailPageState::addNoCodeGoods()
{
    QCoro::connect(routeResult(GetDialog::show(new GoodsWithNoCodeDialog())), this, [this](const QVariant& amount) {
        if (!amount.isValid()) return;
        (void)shopCartController->add(GoodsCommonHandler::createNoCodeGoodsBean(Amount::fromReal(amount.toDouble())));
    });
}

void _RetailPageState::clearGoods()
{
    shopCartController->clean();
}

void _RetailPageState::returnGoods()
{
    // The cart answers with either a settlement parameter or the key of a message saying why not.
    // The parameter must be tested before it is moved into the link below.
    ShopCartForRetailController::GoodsReturn goodsReturn = shopCartController->returnGoods();
    if (!goodsReturn.param) {
        ToastMan::show(trKey(goodsReturn.refusalKey));
        return;
    }
    if (const auto& open = RetailPageLinks::active().openSettlement)
        open(std::move(*goodsReturn.param), SettledCart::of(shopCartController));
}

// Opens the settlement first and checks the promotions afterwards. The callers drop the returned
// task; a QCoro task starts at once and runs on without its handle, so the check still completes.
QCoro::Task<> _RetailPageState::collectPayment()
{
    std::vector<GoodsBean> goods = shopCartController->findSettleGoodsList();
    // Checked before anything is opened or shown as loading, so an empty cart ends in a message
    // alone.
    if (goods.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxtjsp")));
        co_return;
    }
    const auto& open = RetailPageLinks::active().openSettlement;
    if (!open) co_return;
    SettleInfoParam param;
    param.industryMode = IndustryMode::retail;
    param.orderType = OrderType::cashier;
    param.saleManInfo = shopCartController->shoppingGuide;
    const QString plate = shopCartController->numberPlate.peek();
    // An empty plate stays unset in the parameter, so the settlement can tell no plate from a
    // plate text.
    if (!plate.isEmpty()) param.numberPlate = plate.toStdString();
    param.goodsBeans = std::move(goods);
    open(std::move(param), SettledCart::of(shopCartController));

    // The cashier already sees the settlement while the promotions are checked;
    // nothing of the page is touched after the await but through these two.
    showLoading();
    // Both callbacks are wrapped before the await, while page and cart surely exist. They are
    // guarded separately because the cart's life is tied to the route or is permanent, and need
    // not end with the page.
    const auto hideLoadingOfPage = whileAlive(this, [](_RetailPageState* self) { self->hideLoading(); });
    const auto tellActivityChanged = whileAlive(shopCartController, [](ShopCartForRetailController* cart) {
        ToastMan::show(trKey(QStringLiteral("str_bfsphdbgqcxjs")));
        cart->activityChanged.set(true);
    });
    auto checking = shopCartController->queryGoodsActivityInfo();
    const std::optional<std::vector<GoodsBean>> changed = co_await std::move(checking);
    hideLoadingOfPage();
    // No result and an empty list are treated alike: the loading overlay is gone by then and the
    // cashier is told nothing.
    if (changed && !changed->empty()) tellActivityChanged();
}

void _RetailPageState::editNumberPlate()
{
    QCoro::connect(routeResult(GetDialog::show(new NumberPlateDialog())), this, [this](const QVariant& plate) {
        // Any valid value is taken, an empty text too; collectPayment then leaves the plate out.
        // The label follows through the listener on numberPlate.
        if (plate.isValid()) shopCartController->numberPlate.set(plate.toString());
    });
}

void _RetailPageState::chooseShoppingGuide()
{
    // A guide belongs to a sale, so the choice is refused while there are no goods.
    if (shopCartController->isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_qxtjsp")));
        return;
    }
    QCoro::connect(ShoppingGuideDialog::choose(), this, [this](const std::optional<ShopSaleManBean>& guide) {
        if (!guide) return;
        // The guide is a plain field that initState does not watch, unlike the plate. The customer
        // screen and the label therefore have to be updated by hand after it is set.
        shopCartController->shoppingGuide = *guide;
        shopCartController->sendMessage2SubScreen();
        fillTotals();
    });
}

namespace {

// The service lives as long as the parking does.
QCoro::Task<> parkRetailCart(HangOrderCart parked)
{
    HangOrderService service;
    QCoro::Task<void> parking = service.hangOrder(std::move(parked));
    co_await std::move(parking);
}

}  // namespace

// One action for the button and F5. An empty cart leads to picking up a parked order, a filled one
// to parking the current sale.
void _RetailPageState::hangOrPickUpOrder()
{
    if (shopCartController->isEmpty()) {
        // Counted again at the moment of the tap, since the number on the button dates from the
        // last refresh. With nothing parked a message appears in place of an empty dialog.
        if (parkedOrderCount() == 0) {
            ToastMan::show(trKey(QStringLiteral("str_mygdsj")));
            return;
        }
        QCoro::connect(HangOrderDialog::pick(), this, [this](const std::optional<HangOrderInfo>& order) {
            if (!order) return;
            QCoro::connect(HangOrderGetService().getOrder(*order), this, [this] { refreshCart(); });
        });
        return;
    }
    // Collects the goods, guide, plate and member before the parking starts, so the order is
    // stored from this snapshot and not read from the cart along the way.
    HangOrderCart parked;
    parked.settleGoods = shopCartController->findSettleGoodsList();
    parked.saleMan = shopCartController->shoppingGuide;
    parked.numberPlate = shopCartController->numberPlate.peek();
    if (memberController) parked.member = memberController->tillState();
    showLoading();
    // The outcome carries a failure as a value, so this callback also runs when parking fails and
    // the overlay is taken away either way.
    QCoro::connect(outcomeOf(parkRetailCart(std::move(parked))), this, [this](TaskOutcome<void> parking) {
        hideLoading();
        if (parking.failure) {
            ToastMan::showErrorMessage(parking.failure);
            return;
        }
        // Reached just after the order is stored. On a failure the return above leaves both the
        // cart and the member login in place, so the sale is not lost. The member is logged out
        // because that state went into the parked order and should not carry over to the next
        // customer.
        shopCartController->clean();
        if (memberController) memberController->logout();
    });
}

void _RetailPageState::openMember()
{
    const RetailPageLinks& links = RetailPageLinks::active();
    // A logged-in member leads to the details and never to the login page, even if the details
    // link is unset; then nothing opens. A member without a phone number is passed on as an empty
    // text.
    if (memberController && memberController->isMemberLogin()) {
        const MemberInfoBean* member = memberController->loggedInMember();
        if (links.openMemberInfo && member) links.openMemberInfo(QString::fromStdString(member->phone.value_or("")));
        return;
    }
    if (links.openMemberLogin) links.openMemberLogin();
}
