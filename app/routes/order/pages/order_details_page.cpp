/*
 * Shows one order's details as a column of cards, with buttons to refund and to print it. The list
 * row handed to the page is enough to start the load; the answer fills `order`, `goodsList` and
 * `member`, and a refresh then builds the cards from them. Until an order is there the content is
 * blank, and the card builders read `*order` unchecked, so they may run only behind the check in
 * `buildContentWidget`. The refund page reports back through its route result, which marks the
 * held order as refunded; printing hands the held order to a printer handler.
 */
#include "routes/order/pages/order_details_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/handler/order_management_printer_handler.h"
#include "routes/order/pages/order_refund_page.h"
#include "routes/order/widget/order_goods_item_widget.h"
#include "routes/order/widget/order_ui_parts.h"
#include "utils/date_format_util.h"
#include "widgets/base_center_dialog.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"
#include "widgets/table_columns.h"

namespace {

// Must stay equal to `OfflineOrdersPage::kDetailsNavigatorId`: the refund page is pushed on this
// stack, and another number would address a different one.
constexpr int kDetailsNavigatorId = 6001;

// A missing value and an empty one look the same on the page: both give an empty text.
QString detailsText(const std::optional<std::string>& value)
{
    return QString::fromStdString(value.value_or(std::string()));
}

// A white card with rounded corners around `content`.
QWidget* detailsCard(QWidget* content, const QString& name)
{
    // The style rule selects by object name, for example `#orderBaseCard { ... }`, so the white
    // background and the rounded corners stay on the card and do not pass down to the widgets
    // inside it. The name therefore has to be usable as a style sheet id, without blanks.
    auto* card = new QWidget();
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(name).arg(OrderUi::units(8)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(OrderUi::units(24), OrderUi::units(16), OrderUi::units(24), OrderUi::units(16));
    layout->setSpacing(OrderUi::units(12));
    layout->addWidget(content);
    return card;
}

// Two halves of a line: each a label and its value, the right one right-aligned;
// without a right half the left one has the whole line.
QWidget* detailsLine(QWidget* left, QWidget* right, double height = 40)
{
    // With both halves given, each has stretch 1 and they share the width evenly. With `right`
    // null, `left` is the only item. With `left` null, an empty widget holds its place so that
    // `right` stays in the right half. The fixed height sets both the minimum and the maximum, so
    // content that may grow needs the maximum lifted afterwards, as `buildTableInfo` does.
    auto* line = new QWidget();
    line->setFixedHeight(OrderUi::units(height));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(OrderUi::units(16));
    layout->addWidget(left ? left : new QWidget(), 1);
    // A label and value alone has the whole line.
    if (right || !left) layout->addWidget(right ? right : new QWidget(), 1);
    return line;
}

QWidget* detailsPair(const char* key, const QString& value, const QString& name = QString())
{
    return OrderUi::labelValue(trKey(QLatin1String(key)), value, 22, OrderUi::kText, name);
}

// A label at the left and the amount at the right of a half line, on one
// baseline whatever script the label ends in: the amount is never cut, the
// label gives way.
QWidget* detailsAmount(const char* key, const std::optional<double>& value, const QString& name)
{
    auto* amount = OrderUi::text(OrderDetailsHandler::money(value), 22, OrderUi::kText, 500, Qt::AlignRight);
    amount->setObjectName(name);
    // The width is measured once, from the text set above, and becomes the floor for the layout. A
    // longer text set on this label later would not be covered by it.
    amount->setMinimumWidth(amount->sizeHint().width());
    return new LabelBesideValue(OrderUi::text(trKey(QLatin1String(key)), 22, OrderUi::kGrey), amount, OrderUi::units(8),
                                nullptr, LabelBesideValue::GivesWay::label);
}

// The parameters are taken by value on purpose: the coroutine suspends until the dialog closes,
// and references to the caller's strings could be dead by the time it resumes. A dialog closed
// without a choice yields an invalid variant, which becomes `nullopt`, so it stays distinct from a
// chosen text.
QCoro::Task<std::optional<QString>> chooseReprintPrinter(QString title, QStringList names)
{
    const RouteFuture closed = GetDialog::show(new CommonSingleSelectDialog(title, names, std::nullopt));
    const QVariant chosen = co_await closed;
    if (!chosen.isValid()) co_return std::nullopt;
    co_return chosen.toString();
}

}  // namespace

BaseWidgetState* OrderDetailsPage::getState()
{
    return new _OrderDetailsPageState();
}

// Refers to the row held by the page widget, so the reference must not be kept longer than that
// widget. The row is there before the load, which is why the query uses it and not `order`.
const OfflineOrderSimpleBean& _OrderDetailsPageState::row() const
{
    return widgetAs<OrderDetailsPage>()->row;
}

// The load starts only after the first build, so that build finds no order and gives the blank
// page.
void _OrderDetailsPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    queryOrderDetail();
}

// `outcomeOf` turns a failed load into a value with `failure` set, so both results arrive in the
// one callback. `this` is the context of the connection: if the state is gone before the answer,
// the callback does not run and its captured pointer is not touched.
void _OrderDetailsPageState::queryOrderDetail()
{
    showLoading();
    auto loading = outcomeOf(OrderDetailsHandler::loadOrderDetails(row()));
    QCoro::connect(std::move(loading), this, [this](const TaskOutcome<PreparedOrderDetails>& loadedOrder) {
        hideLoading();
        // A failed load returns before any field is assigned, so whatever the page held before
        // stays as it was.
        if (loadedOrder.failure) {
            ToastMan::showErrorMessage(loadedOrder.failure);
            return;
        }
        // A failure to get the member alone is reported but does not stop the page: the order and
        // its goods are still shown, and the member block leaves the fields it has no data for
        // blank.
        if (loadedOrder.value.memberFailure) ToastMan::showErrorMessage(loadedOrder.value.memberFailure);
        order = loadedOrder.value.order;
        goodsList = loadedOrder.value.lines;
        member = loadedOrder.value.member;
        // An answer can succeed and still carry no order; `loaded` then stays false and the page
        // blank. The refresh comes last because the build reads all the fields set above it.
        loaded = order.has_value();
        onRefreshState();
    });
}

// The conditions are checked on every press and not only when the button is built, since `order`
// can change in between. A missing refund flag counts as not refunded, so the refund page opens; a
// set flag only shows a message.
void _OrderDetailsPageState::refund()
{
    if (!order || !OrderDetailsHandler::canReturn(*order)) return;
    if (order->isRefund.value_or(false)) {
        ToastMan::show(trKey(QStringLiteral("str_gddyth")));
        return;
    }
    RouteOptions options;
    options.transition = RouteTransition::none;
    auto result = routeResult(Nav::to(new OrderRefundPage(*order), kDetailsNavigatorId, options));
    QCoro::connect(std::move(result), this, [this](const QVariant& returned) {
        // A refund page left without a result returns an invalid variant, which reads as false and
        // changes nothing. On true the flag is set on the held order, so a later press sees the
        // refund without a new load. The page is not rebuilt here.
        if (returned.toBool() && order) order->isRefund = true;
    });
}

// `chooseReprintPrinter` is passed as a function, so the handler can ask for a printer itself and
// wait for the answer.
void _OrderDetailsPageState::printTicket()
{
    if (!order) return;
    auto handler = std::make_shared<OrderManagementPrinterHandler>(order);
    // The handler lives until its reprint has started.
    QCoro::connect(handler->printTicket(&chooseReprintPrinter), this, [handler] {});
}

QString _OrderDetailsPageState::getPayType() const
{
    return order ? OrderDetailsHandler::getPayType(*order) : QString();
}

// The conditions for the cards are independent of each other, so several can apply: a returned
// order with a table id gets the base, refund, table and goods cards, in that order. The base card
// and the goods card are there for every loaded order.
QWidget* _OrderDetailsPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!order) {
        layout->addStretch(1);
        return page;
    }
    layout->addWidget(buildTitle());
    auto* column = new QWidget();
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(OrderUi::units(16), 0, OrderUi::units(16), OrderUi::units(16));
    cards->setSpacing(OrderUi::units(12));
    cards->addWidget(buildOrderBaseInfo());
    if (OrderDetailsHandler::isReturn(*order)) cards->addWidget(buildRefundInfo());
    if (order->tableId) cards->addWidget(buildTableInfo());
    if (order->orderType == OrderDetailsHandler::kSelfService) cards->addWidget(buildAutoCashierInfo());
    cards->addWidget(buildMemberAndGoodsInfo());
    // Takes up the spare height when the cards are shorter than the view, so they keep their own
    // heights and stay at the top.
    cards->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("orderDetailsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the view. There is no horizontal bar, so the contents of the
    // cards have to fit that width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
    return page;
}

// An order that cannot be returned gets the print button alone. Both actions are bound through
// `whileAlive` to this state, whose members they use.
QWidget* _OrderDetailsPageState::buildTitle()
{
    auto* buttons = new QWidget();
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(OrderUi::units(16));
    if (OrderDetailsHandler::canReturn(*order))
        row->addWidget(OrderUi::button(trKey(QStringLiteral("str_tuihuo")), 112, 56, false,
                                       whileAlive(this, &_OrderDetailsPageState::refund),
                                       QStringLiteral("orderReturnButton")));
    row->addWidget(OrderUi::button(trKey(QStringLiteral("str_dayin")), 112, 56, true,
                                   whileAlive(this, &_OrderDetailsPageState::printTicket),
                                   QStringLiteral("orderPrintButton")));
    return OrderUi::titleBar(trKey(QStringLiteral("str_dingdanxiangqing")), nullptr, buttons);
}

// Most values come from the loaded order, but the cashier and the signer come from the list row. A
// returned order gets only the left column and the pay way; its amount is in the card from
// `buildRefundInfo`.
QWidget* _OrderDetailsPageState::buildOrderBaseInfo()
{
    const OrderDetailBean& o = *order;
    const bool isReturn = OrderDetailsHandler::isReturn(o);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->setSpacing(OrderUi::units(24));
    auto* left = new QVBoxLayout();
    left->setSpacing(0);
    // A missing creation time goes to the formatter as `nullopt`, and a result without a value is
    // shown as a blank.
    const auto created = DateFormatUtil::formatString(
        o.createTime ? std::optional(QString::fromStdString(*o.createTime)) : std::nullopt, DateFormatUtil::ymdhn);
    // One label and value a line, the amounts likewise: the order number, the
    // creation time and the English labels have their whole width.
    left->addWidget(
        detailsLine(detailsPair("str_dingdanhao", detailsText(o.orderNo), QStringLiteral("orderNoValue")), nullptr));
    left->addWidget(detailsLine(
        detailsPair("str_chuangjianshijian", created.value_or(QString()), QStringLiteral("orderCreateTimeValue")),
        nullptr));
    left->addWidget(detailsLine(detailsPair("str_shouyinyuan1", detailsText(row().cashier)), nullptr));
    left->addWidget(
        detailsLine(detailsPair("str_dingdanzhuangtai", OrderCommonHandler::getOrderStatus(isReturn, o.isPay),
                                QStringLiteral("orderStatusValue")),
                    nullptr));
    // A missing order type is looked up as type 0.
    left->addWidget(
        detailsLine(detailsPair("str_dingdanleixin", OrderCommonHandler::getOrderType(o.orderType.value_or(0)),
                                QStringLiteral("orderTypeValue")),
                    nullptr));
    left->addWidget(detailsLine(detailsPair("str_daogouyuan1", detailsText(o.salesman)), nullptr));
    left->addWidget(detailsLine(detailsPair("str_yijiaren", detailsText(o.bargainerName)), nullptr));
    left->addStretch(1);
    top->addLayout(left, 1);
    // Without the divider and the amounts, the left column is the only item in `top` and has the
    // whole width of the card.
    if (!isReturn) {
        auto* divider = new QWidget();
        divider->setFixedWidth(1);
        divider->setStyleSheet(QStringLiteral("background: #E7E8ED;"));
        top->addWidget(divider);
        auto* right = new QVBoxLayout();
        right->setSpacing(0);
        right->addWidget(
            detailsLine(detailsAmount("str_yinsou", o.totalPrice, QStringLiteral("orderTotalValue")), nullptr));
        // The test is for presence, not for an amount: a packing fee of 0 still gets its line, and
        // only a missing one is left out.
        if (o.packAmount)
            right->addWidget(
                detailsLine(detailsAmount("str_dabaofei", o.packAmount, QStringLiteral("orderPackValue")), nullptr));
        right->addWidget(
            detailsLine(detailsAmount("str_jianmian1", o.priceReduce, QStringLiteral("orderReduceValue")), nullptr));
        right->addWidget(detailsLine(
            detailsAmount("str_huiyuandikou", o.pointDeductionAmount, QStringLiteral("orderPointValue")), nullptr));
        right->addWidget(
            detailsLine(detailsAmount("str_zhekou1", o.discount, QStringLiteral("orderDiscountValue")), nullptr));
        right->addWidget(
            detailsLine(detailsAmount("str_molin", o.wipeZero, QStringLiteral("orderWipeValue")), nullptr));
        // The left column has seven lines of 40, so 280 units; this one has five, or six with the
        // packing fee, so 200 or 240. The stretch takes the remaining 80 or 40, which keeps the
        // amounts level with the lines at the left.
        right->addStretch(1);
        top->addLayout(right, 1);
    }
    column->addLayout(top);
    column->addSpacing(OrderUi::units(8));
    column->addWidget(CommonDivider::ofSize(1));
    column->addSpacing(OrderUi::units(8));

    // The pay way and the amount received on a line, the other amounts under
    // them: a long English pay way and 13-digit amounts each keep their room.
    auto* payRow = new QHBoxLayout();
    payRow->setSpacing(OrderUi::units(24));
    auto* payType = OrderUi::text(getPayType(), 22, OrderUi::kText, 500, Qt::AlignLeft | Qt::AlignVCenter, 2);
    payType->setObjectName(QStringLiteral("orderPayType"));
    // The pay way has the only stretch in this row, so it takes the width that the amount received
    // leaves over.
    payRow->addWidget(payType, 1);
    column->addLayout(payRow);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(OrderUi::units(24));
    // For a returned order `bottom` stays empty and `payRow` holds the pay way alone.
    if (!isReturn) {
        if (o.orderType == OrderDetailsHandler::kRecharge)
            bottom->addWidget(detailsPair("str_zengsongjine0", OrderDetailsHandler::money(o.givenBalance),
                                          QStringLiteral("orderGiftValue")));
        if (o.orderType == OrderDetailsHandler::kSignBill)
            bottom->addWidget(
                detailsPair("str_qiandanren", detailsText(row().signatureClerk), QStringLiteral("orderSignerValue")));
        bottom->addWidget(detailsPair("str_shoukuan2", OrderDetailsHandler::money(o.collection)));
        bottom->addWidget(detailsPair("str_zhaolin2", OrderDetailsHandler::money(o.changes)));
        auto* paid = new QWidget();
        auto* paidRow = new QHBoxLayout(paid);
        paidRow->setContentsMargins(0, 0, 0, 0);
        auto* paidLabel = OrderUi::text(trKey(QStringLiteral("str_shishoujine2")), 22, OrderUi::kGrey);
        // The label and the amount each get their full text width as a minimum, so a long pay way
        // gives up room before either of them is squeezed.
        paidLabel->setMinimumWidth(paidLabel->sizeHint().width());
        paidRow->addWidget(paidLabel);
        auto* paidValue = OrderUi::text(OrderDetailsHandler::money(o.paidAmount), 30, OrderUi::kPrice, 600);
        paidValue->setObjectName(QStringLiteral("orderPaidValue"));
        paidValue->setMinimumWidth(paidValue->sizeHint().width());
        paidRow->addWidget(paidValue);
        payRow->addWidget(paid);
        // Keeps the pairs together at the left instead of spreading them over the line.
        bottom->addStretch(1);
    }
    column->addLayout(bottom);
    return detailsCard(content, QStringLiteral("orderBaseCard"));
}

// The currency sign is put in front here, unlike the amounts in the base card, which show the text
// from `money` as it is. A missing original order number leaves its value blank.
QWidget* _OrderDetailsPageState::buildRefundInfo()
{
    auto* content = detailsLine(
        detailsPair("str_tuikuanjinee", QStringLiteral("¥") + OrderDetailsHandler::money(order->refundAmount),
                    QStringLiteral("orderRefundValue")),
        detailsPair("str_yuanshidingdan", detailsText(order->originalOrderNo), QStringLiteral("orderOriginalValue")));
    return detailsCard(content, QStringLiteral("orderRefundCard"));
}

// The card is built because of `tableId`, but it shows `tableNumber`, which can be missing and is
// then blank. The number of diners is blank only when it is missing; a 0 is shown as 0.
QWidget* _OrderDetailsPageState::buildTableInfo()
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString diners = order->dinnerNumber ? QString::number(*order->dinnerNumber) : QString();
    column->addWidget(
        detailsLine(detailsPair("str_zhuotaihao", detailsText(order->tableNumber), QStringLiteral("orderTableValue")),
                    detailsPair("str_jiucanrenshu2", diners, QStringLiteral("orderDinersValue"))));
    // The customer's note wraps onto the lines it needs; its line grows with it.
    QWidget* remark = OrderUi::labelValue(trKey(QStringLiteral("str_beizhum")), detailsText(order->remark), 22,
                                          OrderUi::kText, QStringLiteral("orderRemarkValue"), OrderUi::kRemarkLines);
    QWidget* second = detailsLine(detailsPair("str_jiucanfangshi2", OrderDetailsHandler::diningText(order->dinnerType),
                                              QStringLiteral("orderDiningValue")),
                                  remark);
    // Only the maximum is lifted. The minimum from `detailsLine` stays at 40 units, so a short or
    // empty note gives a line as high as the others, while a wrapped one can take more.
    second->setMaximumHeight(QWIDGETSIZE_MAX);
    column->addWidget(second);
    return detailsCard(content, QStringLiteral("orderTableCard"));
}

QWidget* _OrderDetailsPageState::buildAutoCashierInfo()
{
    // Either level may be missing, the field group or the number in it; both cases show a blank
    // pick-up number.
    const QString pickUp = order->orderOfflineField ? detailsText(order->orderOfflineField->takeMealNum) : QString();
    auto* content = detailsLine(detailsPair("str_qucanhao", pickUp, QStringLiteral("orderPickUpValue")),
                                detailsPair("str_jiucanfangshi2", OrderDetailsHandler::diningText(order->dinnerType)));
    return detailsCard(content, QStringLiteral("orderSelfServiceCard"));
}

// The member block depends on the customer's phone in the order, not on a loaded member. If the
// member could not be loaded, the block still appears with its labels, the placeholder picture and
// the earned points. The phone shown is the member's own, so it is blank in that case too.
QWidget* _OrderDetailsPageState::buildMemberAndGoodsInfo()
{
    const bool isReturn = OrderDetailsHandler::isReturn(*order);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (order->customerPhone && !order->customerPhone->empty()) {
        auto* memberBlock = new QWidget();
        memberBlock->setObjectName(QStringLiteral("orderMemberBlock"));
        auto* row = new QHBoxLayout(memberBlock);
        row->setContentsMargins(0, 0, 0, OrderUi::units(12));
        row->setSpacing(OrderUi::units(16));
        NetworkImageWidget::Options picture;
        picture.width = 64;
        picture.height = 64;
        // Half of the 64 width and height, which makes the picture a circle.
        picture.radius = 32;
        // Without a member picture the address stays unset, leaving the placeholder to be shown.
        if (member && member->imageUrl && !member->imageUrl->empty())
            picture.url = QString::fromStdString(*member->imageUrl);
        picture.placeholder = QStringLiteral("images/icon_account_default.jpg");
        row->addWidget(new NetworkImageWidget(picture), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout();
        // Takes a pointer to a member field so that the check for a missing member is made in one
        // place: `field(&MemberInfoBean::cardNo)` gives the card number, or an empty text without
        // a member or without a number.
        const auto field = [this](const std::optional<std::string> MemberInfoBean::*f) {
            return member ? detailsText((*member).*f) : QString();
        };
        // Only the codes "1" and "2" have a text; another code or a missing member leaves the
        // value blank.
        QString gender;
        if (member && member->gender == "1") gender = trKey(QStringLiteral("str_lan"));
        if (member && member->gender == "2") gender = trKey(QStringLiteral("str_nv"));
        lines->addWidget(
            detailsPair("str_huyuanxinmin", field(&MemberInfoBean::name), QStringLiteral("orderMemberName")));
        auto* second = new QHBoxLayout();
        second->setSpacing(OrderUi::units(24));
        second->addWidget(
            detailsPair("str_shoujihao2", field(&MemberInfoBean::phone), QStringLiteral("orderMemberPhone")));
        second->addWidget(detailsPair("str_xinbie2", gender));
        second->addWidget(detailsPair("str_kahao", field(&MemberInfoBean::cardNo)));
        second->addStretch(1);
        lines->addLayout(second);
        // The level and the points on a line of their own: five pairs do not fit one (English).
        auto* third = new QHBoxLayout();
        third->setSpacing(OrderUi::units(24));
        third->addWidget(detailsPair("str_huiyuandengjii", field(&MemberInfoBean::memberLevelName)));
        // Pushes the points to the right end of the line.
        third->addStretch(1);
        // The points are worked out from the order's own two fields, so they do not depend on the
        // member being loaded.
        auto* points = detailsPair("str_huodejifen",
                                   QString::number(OrderDetailsHandler::earnedPoints(order->point, order->addPoint)),
                                   QStringLiteral("orderEarnedPoints"));
        third->addWidget(points);
        lines->addLayout(third);
        row->addLayout(lines, 1);
        column->addWidget(memberBlock);
    }
    // The heading row and the lines share their columns.
    const std::shared_ptr<TableColumns> columns = OrderGoodsItemWidget::columns(isReturn);
    column->addWidget(OrderGoodsItemWidget::buildHeader(isReturn, columns));
    for (const OrderInfoGoodsBean& line : goodsList) column->addWidget(buildGoodsItem(line, columns));
    return detailsCard(content, QStringLiteral("orderGoodsCard"));
}

// Works out the return flag from the same held order as `buildMemberAndGoodsInfo`, so it agrees
// with the `columns` passed in. Columns made for the other kind of order must not be given here.
QWidget* _OrderDetailsPageState::buildGoodsItem(const OrderInfoGoodsBean& line,
                                                const std::shared_ptr<TableColumns>& columns)
{
    return new OrderGoodsItemWidget(line, OrderDetailsHandler::isReturn(*order), columns);
}
