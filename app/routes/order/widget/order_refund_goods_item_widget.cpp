/*
 * Builds one line of the return page, with the face that shows it and the delete action beneath.
 * The face is drawn once from the line it is given, and taps only call the actions passed in, so a
 * changed quantity shows when the page builds a new row. The cells follow the order of
 * columnStretch, which the page's heading row uses as well.
 */
#include "routes/order/widget/order_refund_goods_item_widget.h"

#include <QVBoxLayout>

#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/handler/order_refund_handler.h"
#include "routes/order/widget/order_ui_parts.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/number_setting_widget.h"
#include "widgets/selctor_widgets.h"
#include "widgets/table_columns.h"

// One stretch for each cell, the tick first. The quantity column is wide because it holds the
// stepper, not just a figure.
const std::vector<int>& OrderRefundGoodsItemWidget::columnStretch()
{
    static const std::vector<int> stretch{4, 20, 12, 10, 10, 10, 18, 12};
    return stretch;
}

std::shared_ptr<TableColumns> OrderRefundGoodsItemWidget::columns()
{
    return OrderUi::tableColumns(columnStretch());
}

namespace {

QWidget* refundRowContent(const OrderInfoGoodsBean& line, const OrderRefundGoodsItemWidget::Actions& actions,
                          const std::shared_ptr<TableColumns>& columns)
{
    const auto amount = [](const std::optional<double>& value) { return GoodsCommonHandler::amountOf(value); };
    auto* content = new QWidget();
    // The face needs a filled background, as it lies over the delete action until the row is
    // swiped aside.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    CustomClickOptions tickTap;
    tickTap.width = 40;
    tickTap.height = 80;
    tickTap.alignment = Qt::AlignCenter;
    tickTap.onTapCallback = actions.toggle;
    // A line whose isSelect is not set is drawn without a tick.
    auto* tick = new CustomClickWidget(new SquareHookSelctorWidget(line.isSelect.value_or(false), 24), tickTap);
    tick->setObjectName(QStringLiteral("refundLineTick"));

    // The discount counts originalNumber, not the count shown in the stepper: a totalPrice of 10,
    // a price of 8 and an originalNumber of 3 give (10 - 8) * 3 = 6, whatever quantity is being
    // returned.
    const QString discount =
        ((amount(line.totalPrice) - amount(line.price)) * amount(line.originalNumber)).toMoneyText();
    // The flag after plus tells whether the count is above 1: it is true for 2, and false for 1 or
    // for a weight of 0.5.
    auto* stepper =
        new NumberSettingWidget(actions.plus, amount(line.count) > Amount(1), OrderDetailsHandler::quantity(line.count),
                                actions.minus, false, 180, actions.editCount);
    stepper->setObjectName(QStringLiteral("refundLineStepper"));
    // Worked out by the refund handler, which also gives the page its total, so the rule for a
    // line's amount is not repeated here.
    auto* refund = OrderUi::figure(OrderRefundHandler::lineRefundAmount(line).toMoneyText(), 20, OrderUi::kPrice, 500);
    refund->setObjectName(QStringLiteral("refundLineAmount"));
    // The name wraps in its column on as many lines as it needs, the size on
    // two; the figures keep one line, a little smaller in a narrow column.
    auto* name = OrderUi::text(QString::fromStdString(line.name.value_or("")), 20, OrderUi::kText, 500,
                               Qt::AlignLeft | Qt::AlignVCenter, 8);
    name->setObjectName(QStringLiteral("refundLineName"));
    const std::vector<int>& stretch = OrderRefundGoodsItemWidget::columnStretch();
    column->addWidget(OrderUi::cellRow(columns,
                                       {{tick, stretch[0]},
                                        {name, stretch[1]},
                                        {OrderUi::text(QString::fromStdString(line.specification.value_or("")), 20,
                                                       OrderUi::kText, 400, Qt::AlignCenter, 2),
                                         stretch[2]},
                                        {OrderUi::figure(OrderDetailsHandler::money(line.totalPrice), 20), stretch[3]},
                                        {OrderUi::figure(discount, 20), stretch[4]},
                                        {OrderUi::figure(OrderDetailsHandler::money(line.price), 20), stretch[5]},
                                        {stepper, stretch[6]},
                                        {refund, stretch[7]}},
                                       80));
    // A larger left padding than in the order details, 64 against 24, moves the add-ons in past
    // the tick.
    if (QWidget* extra = OrderUi::goodsExtraBlock(line, 64)) column->addWidget(extra);
    column->addWidget(CommonDivider::ofSize(1));
    return content;
}

}  // namespace

// The delete action gets a copy of actions.remove, so actions is still complete when the face is
// built from it. The object name comes from the goods name, so two lines of the same goods carry
// the same one.
OrderRefundGoodsItemWidget::OrderRefundGoodsItemWidget(const OrderInfoGoodsBean& line, Actions actions,
                                                       const std::shared_ptr<TableColumns>& columns, QWidget* parent)
    : SlidableActionRow(
          {SlideAction{trKey(QStringLiteral("str_shanchu")), QColor(0xFFFF4D4F), actions.remove,
                       QStringLiteral("refundLineDelete")}},
          [](int) { return OrderUi::units(120); }, {}, parent)
{
    setObjectName(QStringLiteral("refundLine_") + QString::fromStdString(line.name.value_or("")));
    QWidget* face = refundRowContent(line, actions, columns);
    setContent(face);
    // The tick and the stepper take their taps; a drag that starts elsewhere
    // on the row reaches the row and slides it.
    face->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// Reports the size of the face, whose height grows with a wrapped name and with the block of
// add-ons, remark and reason. The base class answers as long as no content is set.
QSize OrderRefundGoodsItemWidget::sizeHint() const
{
    return content() ? content()->sizeHint() : SlidableActionRow::sizeHint();
}
