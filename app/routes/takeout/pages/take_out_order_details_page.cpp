/*
 * Builds the page of one take-out order and passes the cashier's clicks on to the controller. The
 * page starts with the order number alone; the query runs after the first build, and a change in
 * the controller has the content built anew rather than updated in place. The title bar offers
 * what the controller's actions allow, and the cards depend on delivery type, refund state and
 * member. The card builders read the controller's order unchecked and rely on the content builder
 * having tested it. Confirmations and the refund page answer asynchronously, and the count-down
 * redraws just the accept button.
 */
#include "routes/takeout/pages/take_out_order_details_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/takeout/controller/take_out_order_details_controller.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "routes/takeout/pages/take_out_order_refund_page.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "models/amount.h"
#include "utils/date_format_util.h"
#include "widgets/alert_message.h"
#include "widgets/asset_image.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/table_columns.h"
#include "widgets/text_fit.h"

namespace Parts = TakeOutParts;

namespace {

// Asks the cashier to confirm; true for the confirm button.
QCoro::Task<bool> confirmTakeOutAction(QString question)
{
    // The buttons are numbered in the order given: 0 is cancel, 1 is confirm. A dialog closed
    // without an answer yields an invalid value, which counts as a refusal like 0.
    auto* dialog = new ShowAlertDialog(std::move(question),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(nullptr, dialog);
    const QVariant answer = co_await closed;
    co_return answer.isValid() && answer.toInt() == 1;
}

QString takeOutDetailText(const std::optional<std::string>& value)
{
    return QString::fromStdString(value.value_or(std::string()));
}

// An absent figure becomes zero, so a goods line with gaps can still be calculated and shown.
Amount takeOutDetailAmount(const std::optional<double>& value)
{
    return Amount::fromReal(value.value_or(0.0));
}

QString takeOutDetailMoney(const Amount& amount)
{
    return amount.toMoneyText();
}

// A white card of the page with its rows one under the other.
QWidget* takeOutDetailCard(const QString& name, QLayout* content)
{
    QWidget* card = SettingHeadingPage::whiteCard(name);
    card->setLayout(content);
    content->setContentsMargins(Parts::units(24), Parts::units(20), Parts::units(24), Parts::units(20));
    content->setSpacing(Parts::units(12));
    return card;
}

// The margins are zero because the card sets the outer ones; a column nested inside a card, as in
// the base data, would otherwise be indented twice.
QVBoxLayout* takeOutDetailColumn()
{
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Parts::units(12));
    return column;
}

// One column of the goods table: its share of the width and its alignment.
struct TakeOutGoodsColumn
{
    // A relative weight, not a percentage: the name with 22 gets twice the share of a price column
    // with 11.
    int stretch;
    Qt::Alignment align;
};
// Cells are matched to these entries by position. An ordinary order fills the eight columns, a
// refund order the first seven; a row with more cells than entries would read past the end of the
// array.
constexpr TakeOutGoodsColumn kTakeOutGoodsColumns[] = {{22, Qt::AlignLeft},  {14, Qt::AlignLeft},  {8, Qt::AlignCenter},
                                                       {11, Qt::AlignRight}, {11, Qt::AlignRight}, {12, Qt::AlignRight},
                                                       {11, Qt::AlignRight}, {12, Qt::AlignRight}};

// The columns of the goods table, shared by its heading row and its lines.
std::shared_ptr<TableColumns> takeOutGoodsColumns()
{
    std::vector<int> stretch;
    for (const TakeOutGoodsColumn& column : kTakeOutGoodsColumns) stretch.push_back(column.stretch);
    return std::make_shared<TableColumns>(stretch, Parts::units(8));
}

// A row of the goods table: the headings wrap on as many lines as their
// columns need; of a line, the name wraps likewise, the size on two lines,
// and the figures keep one line, a little smaller in a narrow column.
QWidget* takeOutGoodsLine(const std::shared_ptr<TableColumns>& columns, const QStringList& cells, QColor colour,
                          int weight, const QString& name, bool headings)
{
    auto* row = new QWidget();
    row->setObjectName(name);
    auto* line = new TableRowLayout(columns, row);
    for (int i = 0; i < cells.size(); ++i) {
        // The position of a cell decides its alignment, so headings and figures of a column line
        // up on the same side.
        const Qt::Alignment align = kTakeOutGoodsColumns[i].align;
        QWidget* cell = nullptr;
        if (headings || i <= 1)
            cell = Parts::text(cells[i], 20, colour, weight, headings ? 4 : (i == 0 ? 8 : 2), align);
        else
            cell = new FittingTextLabel(
                cells[i], CommonTextStyle::customStyle(20, {.textColor = colour, .fontWeight = weight}), 1, align);
        // The position is also part of the object name, so the same column has the same cell name
        // in the heading row and in the goods lines.
        cell->setObjectName(QStringLiteral("goodsCell_%1").arg(i));
        line->addWidget(cell);
    }
    return row;
}

}  // namespace

BaseWidgetState* TakeOutOrderDetailsPage::getState()
{
    return new _TakeOutOrderDetailsPageState();
}

// Only the order number is taken from the order the page was opened with. What the cards show
// comes from the controller's own order, so it does not depend on how complete the given one was.
void _TakeOutOrderDetailsPageState::initState()
{
    BaseNoTitlePageState::initState();
    controller = new TakeOutOrderDetailsController(
        QString::fromStdString(widgetAs<TakeOutOrderDetailsPage>()->order.orderNo.value_or(std::string())),
        loadingProxy(), this);
}

// The query starts only after the first build, so the page already stands with its title when
// loading begins.
void _TakeOutOrderDetailsPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    queryOrderDetail();
}

// Stops the count-down before the base class takes the page down, so it does not go on for a
// closed page. The check covers a page that is disposed of before initState has made the
// controller.
void _TakeOutOrderDetailsPageState::dispose()
{
    if (controller) controller->cancelCountDown();
    BaseNoTitlePageState::dispose();
}

void _TakeOutOrderDetailsPageState::queryOrderDetail()
{
    controller->queryOrderDetail();
}

void _TakeOutOrderDetailsPageState::receiptOrder()
{
    controller->receiptOrder();
}

// The question is handed over as a function, so the dialog opens when the controller calls it and
// not at the click itself. The text is passed by value into the coroutine and lives there until
// the dialog is closed.
void _TakeOutOrderDetailsPageState::refuseOrder()
{
    controller->refuseOrder([] { return confirmTakeOutAction(trKey(QStringLiteral("str_qdyjdm"))); });
}

// The phone number is copied out before the controller is called, so the question does not reach
// into an order that may be replaced in the meantime. Without an order the number is empty.
void _TakeOutOrderDetailsPageState::confirmDelivery()
{
    const QString mobile = controller->order ? takeOutDetailText(controller->order->reservedMobile) : QString();
    controller->confirmDelivery([mobile] {
        return confirmTakeOutAction(trArgs(QStringLiteral("str_qnqrdqthylsjh"), {AlertMessage::joined(mobile)}));
    });
}

void _TakeOutOrderDetailsPageState::refundOrder()
{
    if (!controller->order) return;
    // The refund page gets a copy of the order and opens in the navigator of the take-out pages,
    // not on top of the whole window.
    const RouteFuture refunded =
        Nav::to(new TakeOutOrderRefundPage(*controller->order), TakeOutOrderPage::kNavigatorId);
    // With this page as context the callback is dropped if the page is gone by the time the refund
    // page closes. Going back without a refund gives an answer that converts to false, and then
    // nothing is reported to the controller.
    QCoro::connect(routeResult(refunded), this, [this](const QVariant& answer) {
        if (answer.toBool()) controller->refundCompleted();
    });
}

// The handler is a temporary that ends with the statement. This works because makeUpPrint copies
// the order into its task, and dropping a QCoro task does not stop the coroutine.
void _TakeOutOrderDetailsPageState::printOrder()
{
    if (!controller->order) return;
    // The print handler asks for the printer and outlives this page if need be.
    (void)TakeOutOrderPrintHandler(*controller->order).makeUpPrint();
}

// Reads the add-ons from the line's `charging`, so it shows something only for lines that went
// through the grouping. Each add-on gives name, quantity and price times quantity: two pieces at
// 1.50 show x2 and 3.00.
QString _TakeOutOrderDetailsPageState::getRelationInfo(const TakeOutCommodityVOS& line)
{
    QString text = trKey(QStringLiteral("str_jialiao"));
    // Trimmed because the spacing between two add-ons is added by the loop itself.
    const QString yuan = trKey(QStringLiteral("str_yuankhr")).trimmed();
    for (const TakeOutCommodityVOS& addOn : line.charging.value_or(std::vector<TakeOutCommodityVOS>{})) {
        text += takeOutDetailText(addOn.commodityName) + QStringLiteral("x") +
                TakeOutOrderCommonHandler::countText(addOn) + QStringLiteral("  (") +
                takeOutDetailMoney(takeOutDetailAmount(addOn.price) * takeOutDetailAmount(addOn.count)) + yuan +
                QStringLiteral("   ");
    }
    return text;
}

// Puts the whole page together anew on each call. Title and divider are there in any case; the
// cards follow only once the controller has an order.
QWidget* _TakeOutOrderDetailsPageState::buildContentWidget(QWidget*)
{
    // Registers this build as a reader of the controller's change signal, so that a change brings
    // about another build.
    controller->changed.reportRead();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    column->addWidget(CommonDivider::ofSize(1));
    // The card builders below dereference the order without a test, so this return has to stay
    // ahead of them.
    if (!controller->order) {
        column->addStretch(1);
        return body;
    }
    const TakeOutOrderDetailModel& order = *controller->order;
    auto* cards = new QWidget();
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(Parts::units(20), Parts::units(20), Parts::units(20), Parts::units(20));
    list->setSpacing(Parts::units(16));
    list->addWidget(buildOrderBaseInfo());
    // The delivery type is optional: 1 gives the pick-up card, 0 the receiver's card, and an order
    // without a type gets neither.
    if (order.sendType == 1) list->addWidget(buildTakeYourSelfInfo());
    if (order.sendType == 0) list->addWidget(buildReceiveInfo());
    if (TakeOutOrderCommonHandler::isRefundOrder(order.status, order.originalOrderNo))
        list->addWidget(buildRefundInfo());
    list->addWidget(buildMemberAndGoodsInfo());
    list->addStretch(1);
    auto* grey = new QWidget();
    grey->setObjectName(QStringLiteral("takeOutDetailsBody"));
    grey->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the grey is not inherited by the white cards inside
    // it.
    grey->setStyleSheet(QStringLiteral("#takeOutDetailsBody { background: #EDEFF2; }"));
    auto* greyLayout = new QVBoxLayout(grey);
    greyLayout->setContentsMargins(0, 0, 0, 0);
    // The scroll area is made anew with each build, while the scroll offset is a field of the page
    // state and outlasts it.
    greyLayout->addWidget(SettingHeadingPage::clearScrollArea(cards, this, &m_scrollY));
    column->addWidget(grey, 1);
    return body;
}

// The buttons follow the controller's actions at the time of the build; without an order the
// button row stays empty. The callbacks are bound to the page's lifetime, so a late click does not
// reach a page that is gone.
QWidget* _TakeOutOrderDetailsPageState::buildTitle()
{
    auto* buttons = new QWidget();
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Parts::units(12));
    if (controller->order) {
        const TakeOutOrderActions actions = controller->actions();
        // The same button serves both kinds of refund; only its caption tells the cashier that the
        // money goes back in cash.
        if (actions.refund)
            row->addWidget(Parts::button(
                trKey(actions.refundInCash ? QStringLiteral("str_zhuanxianjintuikuan") : QStringLiteral("str_tuikuan")),
                120, 52, whileAlive(this, &_TakeOutOrderDetailsPageState::refundOrder),
                QStringLiteral("takeOutRefundButton"), false));
        if (actions.refuse)
            row->addWidget(Parts::button(trKey(QStringLiteral("str_judan")), 120, 52,
                                         whileAlive(this, &_TakeOutOrderDetailsPageState::refuseOrder),
                                         QStringLiteral("takeOutRefuseButton"), false));
        if (actions.print)
            row->addWidget(Parts::button(trKey(QStringLiteral("str_dayin")), 120, 52,
                                         whileAlive(this, &_TakeOutOrderDetailsPageState::printOrder),
                                         QStringLiteral("takeOutPrintButton"), false));
        if (actions.accept) {
            // As wide as the longest caption: the count-down never moves the bar.
            const QString longest = TakeOutOrderCommonHandler::getOrderTimerStr(trKey(QStringLiteral("str_jiedan")), 0);
            // The measured width is in pixels but the button takes design units, so it is divided
            // by the scale factor before 40 units of padding are added. A caption of 150 pixels at
            // a factor of 1.5 gives 100 + 40 = 140 units.
            const double width = boundingTextSize(longest, CommonTextStyle::setStyle(22, Qt::black)).width() /
                                     SizeAdapter::widthFactor() +
                                 40;
            // Only the caption follows the count-down, once a second.
            auto* acceptButton = new Obx([this, width] {
                // The caption has to be read inside this function: that ties the box to it, so a
                // tick redraws the button and leaves the rest of the page alone.
                return Parts::button(controller->acceptCaption.value(), width, 52,
                                     whileAlive(this, &_TakeOutOrderDetailsPageState::receiptOrder),
                                     QStringLiteral("takeOutAcceptButton"), true);
            });
            acceptButton->setObjectName(QStringLiteral("takeOutAcceptBox"));
            row->addWidget(acceptButton);
        }
        if (actions.pickUp)
            row->addWidget(Parts::button(trKey(QStringLiteral("str_querentihuo")), 120, 52,
                                         whileAlive(this, &_TakeOutOrderDetailsPageState::confirmDelivery),
                                         QStringLiteral("takeOutPickUpButton"), true));
    }
    auto* title = Parts::titleRow(nullptr, trKey(QStringLiteral("str_dingdanxiangqing")), buttons);
    title->setAttribute(Qt::WA_StyledBackground);
    title->setObjectName(QStringLiteral("takeOutDetailsTitle"));
    title->setStyleSheet(QStringLiteral("#takeOutDetailsTitle { background: white; }"));
    return title;
}

// Lays out the order's base data: two columns side by side, then the pay and delivery ways, then
// the amount received. Needs an order in the controller.
QWidget* _TakeOutOrderDetailsPageState::buildOrderBaseInfo()
{
    const TakeOutOrderDetailModel& order = *controller->order;
    const QColor text = QColor::fromRgba(Parts::kText);

    QVBoxLayout* left = takeOutDetailColumn();
    left->addWidget(Parts::labelValue(trKey(QStringLiteral("str_dingdanhao")), takeOutDetailText(order.orderNo), text,
                                      QStringLiteral("takeOutDetailNumber")));
    // An absent creation time is passed on as none, and a result of none is shown as empty text,
    // so the caption keeps its row.
    const std::optional<QString> created = DateFormatUtil::formatString(
        order.createTime ? std::optional<QString>(QString::fromStdString(*order.createTime)) : std::nullopt,
        DateFormatUtil::yymdhn);
    left->addWidget(Parts::labelValue(trKey(QStringLiteral("str_chuangjianshijian")), created.value_or(QString()), text,
                                      QStringLiteral("takeOutDetailCreated")));
    QString receipt;
    // Three cases: 1 is automatic acceptance, another value manual acceptance, and an order
    // without the field leaves the value blank.
    if (order.isReceipt)
        receipt =
            trKey(order.isReceipt == 1 ? QStringLiteral("str_zidongjiedan") : QStringLiteral("str_shoudongjiedan"));
    left->addWidget(Parts::labelValue(trKey(QStringLiteral("str_jiedanleixing")), receipt, text,
                                      QStringLiteral("takeOutDetailReceipt")));
    left->addWidget(
        Parts::labelValue(trKey(QStringLiteral("str_jiedanren")), takeOutDetailText(order.operation), text));
    // Text and colour are both derived from the same status code, so they change together.
    left->addWidget(Parts::labelValue(trKey(QStringLiteral("str_dingdanzhuangtai")),
                                      TakeOutOrderCommonHandler::getOrderStatus(order.status),
                                      Parts::statusColor(order.status), QStringLiteral("takeOutDetailStatus")));
    left->addWidget(Parts::labelValue(trKey(QStringLiteral("str_dingdanleixing")),
                                      trKey(QStringLiteral("str_waimaidingdan")), text));

    QVBoxLayout* right = takeOutDetailColumn();
    right->addWidget(Parts::labelValue(trKey(QStringLiteral("str_yingshou")), Parts::money(order.totalPrice), text,
                                       QStringLiteral("takeOutDetailReceivable")));
    right->addWidget(
        Parts::labelValue(trKey(QStringLiteral("str_huiyuandikou")), Parts::money(order.pointDeductionAmount), text));
    // Worked out from the goods lines, not read from the order: three pieces with an original
    // price of 10.00 sold at 8.00 show 6.00.
    right->addWidget(Parts::labelValue(trKey(QStringLiteral("str_zhekou")),
                                       Parts::money(TakeOutOrderCommonHandler::computeGoodsDiscountAmount(&order)),
                                       text, QStringLiteral("takeOutDetailDiscount")));
    right->addWidget(Parts::labelValue(trKey(QStringLiteral("str_peisongfei")), Parts::money(order.sendAmount), text));
    // The right column has fewer rows than the left one; the stretch keeps them at the top instead
    // of spreading them over the height.
    right->addStretch(1);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(Parts::units(24));
    columns->addLayout(left, 1);
    auto* divider = new QWidget();
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    columns->addWidget(divider);
    columns->addLayout(right, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(Parts::units(24));
    bottom->addWidget(Parts::labelValue(trKey(QStringLiteral("str_zhifufangshi")),
                                        TakeOutOrderCommonHandler::getTakeOutPayWay(order.paySoft), text,
                                        QStringLiteral("takeOutDetailPayWay")),
                      1);
    QString delivery;
    // An order without a delivery type leaves the value blank instead of being shown as one of the
    // two ways.
    if (order.sendType)
        delivery =
            trKey(order.sendType == 0 ? QStringLiteral("str_shangjiazipeisong") : QStringLiteral("str_mendianziqu"));
    bottom->addWidget(Parts::labelValue(trKey(QStringLiteral("str_peisongfangshi")), delivery, text,
                                        QStringLiteral("takeOutDetailDelivery")),
                      1);
    QWidget* paid = Parts::labelValue(trKey(QStringLiteral("str_shishoujinee")), Parts::money(order.paidAmount),
                                      QColor::fromRgba(Parts::kRed), QStringLiteral("takeOutDetailPaid"));
    // The amount received on a line of its own, whole with its caption: a
    // 13-digit amount leaves the pay and delivery ways their room.
    for (CommonTextLabel* part : paid->findChildren<CommonTextLabel*>())
        part->setMinimumWidth(part->sizeHint().width());
    auto* paidRow = new QHBoxLayout();
    paidRow->addStretch(1);
    paidRow->addWidget(paid);

    auto* content = new QVBoxLayout();
    content->addLayout(columns);
    content->addWidget(CommonDivider::ofSize(1));
    content->addLayout(bottom);
    content->addLayout(paidRow);
    return takeOutDetailCard(QStringLiteral("takeOutOrderCard"), content);
}

// Shown for delivery type 1. Pick-up time and phone number keep their rows even when empty,
// whereas the remark gets a row only when there is one.
QWidget* _TakeOutOrderDetailsPageState::buildTakeYourSelfInfo()
{
    const TakeOutOrderDetailModel& order = *controller->order;
    const QColor text = QColor::fromRgba(Parts::kText);
    QVBoxLayout* rows = takeOutDetailColumn();
    const std::optional<QString> pickUp = DateFormatUtil::formatString(
        order.pickUpDate ? std::optional<QString>(QString::fromStdString(*order.pickUpDate)) : std::nullopt,
        DateFormatUtil::ymdhn);
    rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_ziqushijiann")), pickUp.value_or(QString()), text,
                                      QStringLiteral("takeOutPickUpTime")));
    rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_yuliudianhuaa")),
                                      takeOutDetailText(order.reservedMobile), text,
                                      QStringLiteral("takeOutReservedMobile")));
    if (order.remark && !order.remark->empty())
        rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_beizhuu")), takeOutDetailText(order.remark), text,
                                          QStringLiteral("takeOutRemark"), Parts::kRemarkLines));
    return takeOutDetailCard(QStringLiteral("takeOutPickUpCard"), rows);
}

// Shown for delivery type 0, with the same rule for the remark as in the pick-up card. The two
// cards exclude each other, so the remark appears at most once on the page.
QWidget* _TakeOutOrderDetailsPageState::buildReceiveInfo()
{
    const TakeOutOrderDetailModel& order = *controller->order;
    const QColor text = QColor::fromRgba(Parts::kText);
    QVBoxLayout* rows = takeOutDetailColumn();
    rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_shouhuorenn")), takeOutDetailText(order.sendUserName),
                                      text, QStringLiteral("takeOutReceiver")));
    rows->addWidget(
        Parts::labelValue(trKey(QStringLiteral("str_shoujihaoo")), takeOutDetailText(order.sendPhone), text));
    rows->addWidget(
        Parts::labelValue(trKey(QStringLiteral("str_shouhuodizhii")), takeOutDetailText(order.sendAddress), text));
    if (order.remark && !order.remark->empty())
        rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_beizhum")), takeOutDetailText(order.remark), text,
                                          QStringLiteral("takeOutRemark"), Parts::kRemarkLines));
    return takeOutDetailCard(QStringLiteral("takeOutDeliveryCard"), rows);
}

// Added when the status is a refund status and the original order is named, the same test that
// switches the goods table to its refund columns.
QWidget* _TakeOutOrderDetailsPageState::buildRefundInfo()
{
    const TakeOutOrderDetailModel& order = *controller->order;
    const QColor text = QColor::fromRgba(Parts::kText);
    QVBoxLayout* rows = takeOutDetailColumn();
    rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_tuikuanjinee")), Parts::money(order.refundAmount), text,
                                      QStringLiteral("takeOutRefundAmount")));
    rows->addWidget(Parts::labelValue(trKey(QStringLiteral("str_yuanshidingdann")),
                                      takeOutDetailText(order.originalOrderNo), text));
    rows->addWidget(
        Parts::labelValue(trKey(QStringLiteral("str_tuikuanyuanyinn")), takeOutDetailText(order.refundDesc), text));
    return takeOutDetailCard(QStringLiteral("takeOutRefundCard"), rows);
}

QWidget* _TakeOutOrderDetailsPageState::buildMemberAndGoodsInfo()
{
    const TakeOutOrderDetailModel& order = *controller->order;
    const QColor text = QColor::fromRgba(Parts::kText);
    const QColor grey = QColor::fromRgba(Parts::kGrey);
    QVBoxLayout* rows = takeOutDetailColumn();
    // The member's block and the divider below it appear only for an order with a member id;
    // otherwise the card starts with the goods table.
    if (order.memberId) {
        auto* member = new QWidget();
        member->setObjectName(QStringLiteral("takeOutMember"));
        auto* line = new QHBoxLayout(member);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Parts::units(20));
        const int side = Parts::units(72);
        auto* picture = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_account_default.jpg")),
                                           QSizeF(side, side));
        line->addWidget(picture, 0, Qt::AlignTop);
        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(Parts::units(24));
        grid->setVerticalSpacing(Parts::units(8));
        grid->addWidget(Parts::labelValue(trKey(QStringLiteral("str_huiyuanxingmingg")),
                                          takeOutDetailText(order.memberName), text,
                                          QStringLiteral("takeOutMemberName")),
                        0, 0);
        grid->addWidget(
            Parts::labelValue(trKey(QStringLiteral("str_shoujihaoo")), takeOutDetailText(order.memberPhone), text), 0,
            1);
        grid->addWidget(
            Parts::labelValue(trKey(QStringLiteral("str_xingbeii")), takeOutDetailText(order.memberSex), text), 0, 2);
        grid->addWidget(
            Parts::labelValue(trKey(QStringLiteral("str_kahaoo")), takeOutDetailText(order.memberCardNo), text), 1, 0);
        grid->addWidget(
            Parts::labelValue(trKey(QStringLiteral("str_huiyuandengjii")), takeOutDetailText(order.memberLevel), text),
            1, 1);
        line->addLayout(grid, 1);
        rows->addWidget(member);
        rows->addWidget(CommonDivider::ofSize(1));
    }
    // Decided once for the whole table and handed to each line, so that headings and cells cannot
    // follow different layouts.
    const bool refundColumns = TakeOutOrderCommonHandler::isRefundOrder(order.status, order.originalOrderNo);
    QStringList header = {trKey(QStringLiteral("str_shangpinming")), trKey(QStringLiteral("str_space")),
                          trKey(QStringLiteral("str_shuliang"))};
    // After the three common headings come four for a refund order or five for any other. Their
    // order has to match the cells that buildGoodsItem appends; a column added here needs its cell
    // there and an entry in the column array.
    if (refundColumns)
        header << trKey(QStringLiteral("str_xiaoshoujia")) << trKey(QStringLiteral("str_tuihuojia"))
               << trKey(QStringLiteral("str_zdyhpt")) << trKey(QStringLiteral("str_tuikuanjine2"));
    else
        header << trKey(QStringLiteral("str_yuanjia")) << trKey(QStringLiteral("str_shoujia3"))
               << trKey(QStringLiteral("str_zhekoujine")) << trKey(QStringLiteral("str_xiaoshoujine"))
               << trKey(QStringLiteral("str_shishouxiaoji"));
    // One column object for the heading row and the goods lines, so that they share their widths
    // and stay aligned.
    const std::shared_ptr<TableColumns> columns = takeOutGoodsColumns();
    rows->addWidget(takeOutGoodsLine(columns, header, grey, 400, QStringLiteral("takeOutGoodsHeader"), true));
    // The rows come from the controller's own list, not from the order's raw lines; add-ons are
    // shown beneath their main line rather than as rows of the table.
    for (const TakeOutCommodityVOS& line : controller->lines)
        rows->addWidget(buildGoodsItem(line, refundColumns, columns));
    return takeOutDetailCard(QStringLiteral("takeOutGoodsCard"), rows);
}

// Calculates the figures of one goods line and stacks its table row and, if there are any, its
// add-ons in one widget.
QWidget* _TakeOutOrderDetailsPageState::buildGoodsItem(const TakeOutCommodityVOS& line, bool refundColumns,
                                                       const std::shared_ptr<TableColumns>& columns)
{
    const Amount count = takeOutDetailAmount(line.count);
    const Amount price = takeOutDetailAmount(line.price);
    const Amount average = takeOutDetailAmount(line.averagePrice);
    // A total of zero is treated like a missing one, and the average price times the count takes
    // its place: without a total, 7.50 x 2 gives 15.00.
    const Amount newTotal = line.newTotalPrice ? Amount::fromNumber(*line.newTotalPrice) : Amount();
    // What the line came to: the back end's figure, else the shared-out price of each piece.
    const Amount lineAmount = newTotal.isZero() ? average * count : newTotal;
    QStringList cells = {takeOutDetailText(line.commodityName), takeOutDetailText(line.specification),
                         TakeOutOrderCommonHandler::countText(line)};
    // A refund line with a price of 8.00 and an average of 7.50 shows 8.00, 7.50, the difference
    // 0.50 and the line's amount. An ordinary line with an original price of 10.00, a price of
    // 8.00 and three pieces shows 10.00, 8.00, a discount of 6.00, sales of 24.00 and then the
    // line's amount.
    if (refundColumns)
        cells << takeOutDetailMoney(price) << takeOutDetailMoney(average) << takeOutDetailMoney(price - average)
              << takeOutDetailMoney(lineAmount);
    else
        cells << Parts::money(line.totalPrice) << takeOutDetailMoney(price)
              << takeOutDetailMoney((takeOutDetailAmount(line.totalPrice) - price) * count)
              << takeOutDetailMoney(price * count) << takeOutDetailMoney(lineAmount);

    auto* item = new QWidget();
    item->setObjectName(QStringLiteral("takeOutGoodsItem"));
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Parts::units(4));
    column->addWidget(takeOutGoodsLine(columns, cells, QColor::fromRgba(Parts::kText), 400,
                                       QStringLiteral("takeOutGoodsLine"), false));
    // The field holds a list as text, so an empty list arrives as the two characters [] and has to
    // be ruled out besides absent and empty text; otherwise the bare add-on caption would appear
    // under the line.
    if (line.sunId && !line.sunId->empty() && *line.sunId != "[]") {
        auto* addOns = Parts::text(getRelationInfo(line), 18, QColor::fromRgba(Parts::kGrey), 400, 2);
        addOns->setObjectName(QStringLiteral("takeOutGoodsAddOns"));
        column->addWidget(addOns);
    }
    return item;
}
