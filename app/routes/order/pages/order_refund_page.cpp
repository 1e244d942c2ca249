/*
 * Draws the return pane of an order and carries out what the cashier does on it. initState puts
 * the order into a handler, and the build methods read the handler for the heading row, the goods
 * lines and the totals. A tap on a line changes the handler first and then calls for a refresh, so
 * the new widgets show the changed ticks, quantities and amounts. Confirming asks the handler for
 * a refusal text and, if there is none, opens the settlement with a callback that closes this page
 * with true. Going back closes it with an empty result.
 */
#include "routes/order/pages/order_refund_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/refund_weight_dialog.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/widget/order_refund_goods_item_widget.h"
#include "routes/order/widget/order_ui_parts.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/selctor_widgets.h"
#include "widgets/table_columns.h"

namespace {

// Both ways of closing the page, goBack and the callback made in refund, pass this id to
// Nav::back, so they have to stay on the same one.
constexpr int kRefundNavigatorId = 6001;

}  // namespace

BaseWidgetState* OrderRefundPage::getState()
{
    return new _OrderRefundPageState();
}

// The handler has to exist before any widget is built: buildGoodsList and the totals use model
// without a null check.
void _OrderRefundPageState::initState()
{
    BaseNoTitlePageState::initState();
    actionOrderGoodsList();
}

// Starts again from the page's order, which is const. Calling it later would drop the ticks,
// quantities and removals made so far, because they are held in the handler that is replaced here.
void _OrderRefundPageState::actionOrderGoodsList()
{
    model = std::make_unique<OrderRefundHandler>(widgetAs<OrderRefundPage>()->order);
    isSelectAll = true;
}

void _OrderRefundPageState::selectAll(bool selected)
{
    model->selectAll(selected);
}

// Call this after the handler has changed, not before: the heading tick is worked out from the
// lines as they stand now, and the refresh then shows it. Clearing one line's tick in this way can
// clear the heading tick too.
void _OrderRefundPageState::onLineChanged()
{
    isSelectAll = isWholeOrderRefund();
    onRefreshState();
}

void _OrderRefundPageState::onLineDeleted(size_t index)
{
    model->remove(index);
    onRefreshState();
}

void _OrderRefundPageState::editCount(size_t index)
{
    const OrderInfoGoodsBean& line = model->goodsList().at(index);
    const RouteFuture closed =
        GetDialog::show(new RefundWeightDialog(line.type, QString::fromStdString(line.name.value_or(""))));
    // The answer comes after this method has returned, so nothing from the line is kept, only its
    // index. A dialog closed without a value gives an invalid QVariant, and the list may have
    // become shorter by then, so both are checked before the handler is touched. The refresh is
    // left out when setCount returns false.
    QCoro::connect(routeResult(closed), this, [this, index](const QVariant& entered) {
        if (!entered.isValid() || index >= model->goodsList().size()) return;
        if (model->setCount(index, entered.toDouble())) onLineChanged();
    });
}

void _OrderRefundPageState::goBack()
{
    Nav::back(QVariant(), kRefundNavigatorId);
}

void _OrderRefundPageState::refund()
{
    // An empty text means that the return may go ahead; otherwise the text itself is the message
    // for the cashier, and the settlement is not opened.
    const QString refusal = model->refusal();
    if (!refusal.isEmpty()) {
        ToastMan::show(refusal);
        return;
    }
    // After the refund was paid: this page closes with true.
    auto done = whileAlive(this, [](_OrderRefundPageState*) { Nav::back(QVariant(true), kRefundNavigatorId); });
    (void)SettlementMainPage::open(model->buildSettleInfoParam(std::move(done)));
}

QWidget* _OrderRefundPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());
    // Must be set before buildGoodsListTitle and buildGoodsList run, since both hand it to their
    // rows. Sharing one object is what keeps the captions above their figures; each build makes a
    // new one.
    columns = OrderRefundGoodsItemWidget::columns();

    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("refundCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card, so the white background and the round corners do not spread to
    // the widgets inside it.
    card->setStyleSheet(
        QStringLiteral("#refundCard { background: white; border-radius: %1px; }").arg(OrderUi::units(8)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildGoodsListTitle());
    column->addWidget(buildGoodsList(), 1);
    column->addWidget(CommonDivider::ofSize(1));
    column->addWidget(buildBottomInfo());

    auto* margins = new QVBoxLayout();
    margins->setContentsMargins(OrderUi::units(16), 0, OrderUi::units(16), OrderUi::units(16));
    margins->addWidget(card);
    layout->addLayout(margins, 1);
    return page;
}

QWidget* _OrderRefundPageState::buildTitle()
{
    return OrderUi::titleBar(
        trKey(QStringLiteral("str_tuihuo")),
        OrderUi::backButton(whileAlive(this, &_OrderRefundPageState::goBack), QStringLiteral("refundBackButton")),
        nullptr);
}

QWidget* _OrderRefundPageState::buildGoodsListTitle()
{
    CustomClickOptions tickTap;
    tickTap.width = 40;
    tickTap.height = 64;
    tickTap.alignment = Qt::AlignCenter;
    // The tap decides the new state, which is then pushed to the lines. This is the opposite
    // direction to onLineChanged, where the lines decide the state of the heading tick.
    tickTap.onTapCallback = whileAlive(this, [](_OrderRefundPageState* self) {
        self->isSelectAll = !self->isSelectAll;
        self->selectAll(self->isSelectAll);
        self->onRefreshState();
    });
    auto* tick = new CustomClickWidget(new SquareHookSelctorWidget(isSelectAll, 24), tickTap);
    tick->setObjectName(QStringLiteral("refundSelectAll"));
    tick->setProperty("ticked", isSelectAll);
    const char* keys[] = {"str_shangpinming", "str_guige",    "str_yuanjia", "str_zhekoujinem2",
                          "str_shoujia3",     "str_shuliang", "str_jine"};
    const std::vector<int>& stretch = OrderRefundGoodsItemWidget::columnStretch();
    // The tick takes the first stretch, so caption i belongs to stretch i + 1: seven captions and
    // the tick fill the eight columns. A new column needs an entry in keys, in columnStretch and
    // in the cells of the line widget, all at the same position.
    std::vector<std::pair<QWidget*, int>> cells{{tick, stretch[0]}};
    // A caption longer than its column wraps between its words.
    for (size_t i = 0; i < std::size(keys); ++i)
        cells.emplace_back(OrderUi::text(trKey(QLatin1String(keys[i])), 20, OrderUi::kGrey, 500,
                                         i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter, 4),
                           stretch[i + 1]);
    QWidget* header = OrderUi::cellRow(columns, cells, 64, OrderUi::kHeader);
    header->setObjectName(QStringLiteral("refundGoodsHeader"));
    return header;
}

QWidget* _OrderRefundPageState::buildGoodsList()
{
    auto* list = new QWidget();
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Gathered while the lines are made and wired up in a second loop, because each handler
    // captures a copy of this list and would miss the later rows if it were set in the first.
    std::vector<OrderRefundGoodsItemWidget*> rows;
    for (size_t i = 0; i < model->goodsList().size(); ++i) {
        // The actions hold the line's index, not the line. After a removal the later indexes move
        // down by one: with three lines, removing index 1 turns index 2 into 1, so the rows have
        // to be built again before they are used.
        OrderRefundGoodsItemWidget::Actions actions;
        actions.toggle = whileAlive(this, [i](_OrderRefundPageState* self) {
            self->model->toggle(i);
            self->onLineChanged();
        });
        actions.plus = whileAlive(this, [i](_OrderRefundPageState* self) {
            if (self->model->plus(i)) self->onLineChanged();
        });
        actions.minus = whileAlive(this, [i](_OrderRefundPageState* self) {
            if (self->model->minus(i)) self->onLineChanged();
        });
        actions.editCount = whileAlive(this, [i](_OrderRefundPageState* self) { self->editCount(i); });
        actions.remove = whileAlive(this, [i](_OrderRefundPageState* self) { self->onLineDeleted(i); });
        auto* row = new OrderRefundGoodsItemWidget(model->goodsList()[i], actions, columns);
        rows.push_back(row);
        layout->addWidget(row);
    }
    // Opening the action of one row closes that of another.
    for (OrderRefundGoodsItemWidget* row : rows)
        row->onActionOpened = [row, rows] {
            for (OrderRefundGoodsItemWidget* other : rows)
                if (other != row) other->closeAction();
        };
    // Takes up the spare height, so that a short list stays at the top and its rows are not pulled
    // apart.
    layout->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("refundGoodsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list already has its layout at this point, as QScrollArea requires; the scroll area then
    // owns the list.
    scroll->setWidget(list);
    return scroll;
}

QWidget* _OrderRefundPageState::buildGoodsListInfo()
{
    auto* info = new QWidget();
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(OrderUi::units(16));
    // The number is a double and may be a sum of weights, so it is rounded to three decimals
    // before it is shown: 0.1 + 0.2 gives 0.30000000000000004 and appears as 0.3.
    auto* number = OrderUi::text(
        trArgs(QStringLiteral("str_gjspth"), {Amount::fromReal(computeGoodsNumber()).rounded(3).toShortestText()}), 22,
        OrderUi::kText);
    number->setObjectName(QStringLiteral("refundGoodsNumber"));
    row->addWidget(number);
    row->addWidget(OrderUi::text(trKey(QStringLiteral("str_yintui")), 22, OrderUi::kGrey));
    auto* amount = OrderUi::text(QStringLiteral("¥") + computeTotalAmount().toMoneyText(), 30, OrderUi::kPrice, 600);
    amount->setObjectName(QStringLiteral("refundTotalAmount"));
    row->addWidget(amount);
    return info;
}

QWidget* _OrderRefundPageState::buildBottomInfo()
{
    auto* bar = new QWidget();
    bar->setFixedHeight(OrderUi::units(96));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(OrderUi::units(24), 0, OrderUi::units(24), 0);
    row->setSpacing(OrderUi::units(24));
    row->addStretch(1);
    row->addWidget(buildGoodsListInfo());
    row->addWidget(OrderUi::button(trKey(QStringLiteral("str_querentuihuo")), 180, 64, true,
                                   whileAlive(this, &_OrderRefundPageState::refund),
                                   QStringLiteral("refundConfirmButton")));
    return bar;
}
