/*
 * Draws the refund page of a take-out order and leads the cashier from picking lines to the
 * refund. The controller holds the lines, the amounts and the decision which step comes next; taps
 * on the header, the rows and the confirm button go to it, and the widgets are built from what it
 * holds at that moment. Confirming asks the controller for the step, opens a dialog where a choice
 * is needed, and starts one of three refund paths. Each path is given a callback that closes the
 * page with true, while the back button closes it without a value.
 */
#include "routes/takeout/pages/take_out_order_refund_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "enums/pay_way_codes.h"
#include "framework/route_future.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/refund_weight_dialog.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/takeout/controller/take_out_refund_controller.h"
#include "routes/takeout/dialog/take_out_refund_dialogs.h"
#include "routes/takeout/handler/take_out_order_common_handler.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/takeout/widget/take_out_order_refund_goods_item_widget.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_divider.h"
#include "widgets/custom_click_widget.h"
#include "widgets/table_columns.h"

namespace Parts = TakeOutParts;

namespace {

using RefundRow = TakeOutOrderRefundGoodsItemWidget;

// Keeps the picture's name on the view as well as its pixmap, so the state it shows can be read
// back from the widget.
QWidget* takeOutRefundMark(bool selected)
{
    const QString name =
        selected ? QStringLiteral("images/icon_batch_select.png") : QStringLiteral("images/icon_batch_un_select.png");
    auto* mark = new AssetImageView(AssetImage::pixmap(name), QSizeF(Parts::units(28), Parts::units(28)));
    mark->assetName = name;
    mark->setObjectName(QStringLiteral("refundSelectAllMark"));
    return mark;
}

}  // namespace

BaseWidgetState* TakeOutOrderRefundPage::getState()
{
    return new _TakeOutOrderRefundPageeState();
}

void _TakeOutOrderRefundPageeState::initState()
{
    BaseNoTitlePageState::initState();
    // A copy: the details keep their order as it was loaded.
    controller = new TakeOutRefundController(widgetAs<TakeOutOrderRefundPage>()->orderDetailBean, loadingProxy(), this);
}

void _TakeOutOrderRefundPageeState::selectAll()
{
    controller->selectAll();
}

// Asks for the weight of one line in a dialog and passes the answer to the controller, which
// decides whether it is accepted.
void _TakeOutOrderRefundPageeState::weigh(std::size_t index)
{
    // The index was fixed when the row was built, so it is checked against the lines as they stand
    // now before it is used to read one.
    if (index >= controller->refundLines.size()) return;
    const TakeOutCommodityVOS& line = controller->refundLines[index];
    const RouteFuture closed = GetDialog::show(
        new RefundWeightDialog(line.type, QString::fromStdString(line.commodityName.value_or(std::string()))));
    // The answer comes later, when the dialog closes. An invalid value means that no weight was
    // entered and the line stays as it is. With this as the context, the callback is dropped if
    // the page state is destroyed first.
    QCoro::connect(routeResult(closed), this, [this, index](const QVariant& entered) {
        if (!entered.isValid() || !controller) return;
        if (!controller->setWeight(index, Amount::fromReal(entered.toDouble())))
            ToastMan::show(trKey(QStringLiteral("str_thzlbndysmzl")));
    });
}

// The result is true after a refund and an invalid QVariant otherwise, so whoever opened the page
// can tell the two apart by isValid(), just as this page does with its dialogs.
void _TakeOutOrderRefundPageeState::goBack(bool refunded)
{
    (void)Nav::back(refunded ? QVariant(true) : QVariant(), TakeOutOrderPage::kNavigatorId);
}

// Acts on the step the controller reports: two steps end in a toast, two open a dialog whose
// answer starts the refund, and none does nothing.
void _TakeOutOrderRefundPageeState::refundGuide()
{
    // Taken once, before a dialog opens, and used just for the dialogs. The refund calls below do
    // not receive this number; they go through the controller.
    const double amount = controller->computeTotalAmount().toReal();
    switch (controller->refundStep()) {
    case TakeOutRefundController::RefundStep::nothingSelected:
        ToastMan::show(trKey(QStringLiteral("str_qxxthsp")));
        return;
    case TakeOutRefundController::RefundStep::chooseWay:
        // The dialog answers with a RefundType code. Closing it without a choice gives an invalid
        // value and starts nothing, as does a code other than the two compared here.
        QCoro::connect(routeResult(GetDialog::show(new TakeOutRefundGuideDialog(amount))), this,
                       [this](const QVariant& way) {
                           if (!way.isValid()) return;
                           if (way.toLongLong() == RefundType::originalWay) refundWithOriginalWay();
                           if (way.toLongLong() == RefundType::cash) refundWithCash();
                       });
        return;
    case TakeOutRefundController::RefundStep::endFailedRefund:
        // An invalid QVariant converts to false, so closing this dialog without an answer counts
        // as a no.
        QCoro::connect(routeResult(GetDialog::show(new TakeOutRefundConvertCashDialog(amount))), this,
                       [this](const QVariant& confirmed) {
                           if (confirmed.toBool()) orderRefundOriginalWayChangeToCash();
                       });
        return;
    case TakeOutRefundController::RefundStep::amountInvalid:
        ToastMan::show(trKey(QStringLiteral("str_thjebzq")));
        return;
    case TakeOutRefundController::RefundStep::none: return;
    }
}

// The page closes from the callback, not right after the call. The lambda gets the page as self
// from whileAlive instead of capturing this; the other two refund paths do the same.
void _TakeOutOrderRefundPageeState::refundWithOriginalWay()
{
    controller->refundWithOriginalWay(
        whileAlive(this, [](_TakeOutOrderRefundPageeState* self) { self->goBack(true); }));
}

void _TakeOutOrderRefundPageeState::refundWithCash()
{
    // The settlement refunds and then brings the cashier back to the details.
    (void)SettlementMainPage::open(controller->buildCashRefundParam(
        whileAlive(this, [](_TakeOutOrderRefundPageeState* self) { self->goBack(true); })));
}

void _TakeOutOrderRefundPageeState::orderRefundOriginalWayChangeToCash()
{
    controller->orderRefundOriginalWayChangeToCash(
        whileAlive(this, [](_TakeOutOrderRefundPageeState* self) { self->goBack(true); }));
}

QWidget* _TakeOutOrderRefundPageeState::buildContentWidget(QWidget*)
{
    // Registers this build as a reader of changed, so that a change reported by the controller
    // builds the content again with new marks, rows and sums.
    controller->changed.reportRead();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Parts::titleRow(
        Parts::backButton(whileAlive(this, [](_TakeOutOrderRefundPageeState* self) { self->goBack(false); }),
                          QStringLiteral("refundBackButton")),
        trKey(QStringLiteral("str_tuihuo")), nullptr));
    column->addWidget(CommonDivider::ofSize(1));
    // Has to be set before the header and the rows are built: both lay out their cells with it,
    // which keeps the headings above their values.
    m_columns = RefundRow::columns();
    column->addWidget(buildHeader());
    column->addWidget(CommonDivider::ofSize(1));
    // The scroll area is made anew with each build, so its position is kept in m_scrollY, outside
    // it. The stretch of 1 gives the list the height that the title, header and bottom bar leave
    // over.
    column->addWidget(SettingHeadingPage::clearScrollArea(buildRows(), this, &m_scrollY), 1);
    column->addWidget(CommonDivider::ofSize(1));
    column->addWidget(buildBottomBar());
    return body;
}

QWidget* _TakeOutOrderRefundPageeState::buildHeader()
{
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("refundHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background to the header itself; a rule without it would reach
    // the child widgets too.
    header->setStyleSheet(QStringLiteral("#refundHeader { background: #F7F8FA; }"));
    auto* line = new TableRowLayout(m_columns, header);
    line->setContentsMargins(Parts::units(24), Parts::units(12), Parts::units(24), Parts::units(12));
    const QColor grey = QColor::fromRgba(Parts::kGrey);

    CustomClickOptions tap;
    tap.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    tap.onTapCallback = whileAlive(this, &_TakeOutOrderRefundPageeState::selectAll);
    auto* selectAll = new CustomClickWidget(takeOutRefundMark(controller->selectAllMark), tap);
    selectAll->setObjectName(QStringLiteral("refundSelectAll"));
    // The cells are added in column order: the mark, the names, then five headings, seven in all.
    // A change here has to go along with RefundRow::columns().
    line->addWidget(selectAll);

    // The headings wrap between their words, on as many lines as their columns need.
    auto* names = new QWidget();
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(Parts::units(2));
    nameColumn->addWidget(Parts::text(trKey(QStringLiteral("str_shangpinming")), 20, grey, 400, 2));
    nameColumn->addWidget(Parts::text(trKey(QStringLiteral("str_guige")), 18, grey, 400, 2));
    line->addWidget(names);
    // The loop below counts to 5, the length of this array, so both have to change together.
    const char* const keys[] = {"str_yuanjia", "str_zhekoujine", "str_shoujia3", "str_shuliang", "str_jine"};
    for (int i = 0; i < 5; ++i)
        line->addWidget(Parts::text(trKey(QLatin1String(keys[i])), 20, grey, 400, 4, Qt::AlignCenter));
    return header;
}

QWidget* _TakeOutOrderRefundPageeState::buildRows()
{
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Shared by the closures of all rows, so it outlives this function. It is read when a row
    // opens its action, by which time it is full, so the first row also reaches those added after
    // it. QPointer entries turn null when a row is deleted and do not own the rows.
    auto rows = std::make_shared<std::vector<QPointer<RefundRow>>>();
    // Each action captures i by value, which ties a row to its place in refundLines at the time of
    // this build.
    for (std::size_t i = 0; i < controller->refundLines.size(); ++i) {
        RefundRow::Actions actions;
        actions.onSelect =
            whileAlive(this, [i](_TakeOutOrderRefundPageeState* self) { self->controller->toggleLine(i); });
        actions.onIncrease =
            whileAlive(this, [i](_TakeOutOrderRefundPageeState* self) { self->controller->increaseCount(i); });
        actions.onDecrease =
            whileAlive(this, [i](_TakeOutOrderRefundPageeState* self) { self->controller->decreaseCount(i); });
        actions.onDelete =
            whileAlive(this, [i](_TakeOutOrderRefundPageeState* self) { self->controller->deleteLine(i); });
        // Lines not sold by weight leave onWeigh empty.
        if (TakeOutOrderCommonHandler::isWeighed(controller->refundLines[i]))
            actions.onWeigh = whileAlive(this, [i](_TakeOutOrderRefundPageeState* self) { self->weigh(i); });
        auto* row = new RefundRow(controller->refundLines[i], std::move(actions), m_columns);
        row->setObjectName(QStringLiteral("refundGoodsItem_%1").arg(i));
        // One row at a time shows its delete action.
        row->onActionOpened = [rows, row] {
            for (const QPointer<RefundRow>& other : *rows)
                if (other && other != row) other->closeAction();
        };
        rows->push_back(row);
        column->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    return list;
}

QWidget* _TakeOutOrderRefundPageeState::buildBottomBar()
{
    auto* bar = new QWidget();
    bar->setFixedHeight(Parts::units(96));
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(Parts::units(24), 0, Parts::units(24), 0);
    line->setSpacing(Parts::units(16));
    const QColor text = QColor::fromRgba(Parts::kText);
    // Rounded to three decimals for display, as weighed goods can give a fraction: 1.2346 is shown
    // as 1.235.
    const Amount quantity = controller->computeGoodsNumber().rounded(3);
    auto* count = Parts::text(trArgs(QStringLiteral("str_gjspth"), {quantity.toShortestText()}), 22, text, 400, 2);
    count->setObjectName(QStringLiteral("refundQuantity"));
    line->addWidget(count, 1, Qt::AlignVCenter);
    // The amount to refund with its caption, the delivery fee it holds under
    // them: each whole, the count of returned goods beside gives way.
    auto* sums = new QVBoxLayout();
    sums->setSpacing(0);
    auto* due = new QHBoxLayout();
    due->setSpacing(Parts::units(8));
    due->addStretch(1);
    QWidget* caption = Parts::text(trKey(QStringLiteral("str_yingtui")), 22, text);
    // A minimum equal to the size hint stops the layout from squeezing the text. The amount and
    // the fee below get the same, while the count has no such minimum and may wrap to two lines.
    caption->setMinimumWidth(caption->sizeHint().width());
    due->addWidget(caption, 0, Qt::AlignVCenter);
    QWidget* amount = Parts::text(QStringLiteral("¥") + controller->computeTotalAmount().toMoneyText(), 30,
                                  QColor::fromRgba(Parts::kRed), 600);
    amount->setObjectName(QStringLiteral("refundAmount"));
    amount->setMinimumWidth(amount->sizeHint().width());
    due->addWidget(amount, 0, Qt::AlignVCenter);
    // Together with the equal stretch at the end, this centres the sums vertically, whether or not
    // the fee line is there.
    sums->addStretch(1);
    sums->addLayout(due);
    // The fee line appears just for a refund of the whole order. It only displays sendAmount;
    // nothing is added to the total here. The closing bracket is appended in code, so the
    // translated text has to bring the opening one.
    if (controller->isWholeOrderRefund()) {
        QWidget* fee = Parts::text(trKey(QStringLiteral("str_hhanpeisongfei")) +
                                       Parts::money(controller->orderDetailBean.sendAmount) + QStringLiteral("）"),
                                   20, QColor::fromRgba(Parts::kGrey));
        fee->setObjectName(QStringLiteral("refundDeliveryFee"));
        fee->setMinimumWidth(fee->sizeHint().width());
        sums->addWidget(fee, 0, Qt::AlignRight);
    }
    sums->addStretch(1);
    line->addLayout(sums);
    line->addSpacing(Parts::units(8));
    // A tap with nothing selected is answered in refundGuide by a toast.
    line->addWidget(Parts::button(trKey(QStringLiteral("str_querentuihuo")), 180, 64,
                                  whileAlive(this, &_TakeOutOrderRefundPageeState::refundGuide),
                                  QStringLiteral("refundConfirmButton"), true),
                    0, Qt::AlignVCenter);
    return bar;
}
