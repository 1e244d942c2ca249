/*
 * Lays out one goods line of an order as a table row, and the heading row above it. Texts,
 * captions and stretches are matched purely by position, from 0 to 8, so the three lists have to
 * keep the same order and length. A sale and a return use the same nine positions with different
 * contents; for a return the last position gets stretch 0 and is hidden. The caller makes the
 * columns once with columns() and passes them to the heading and to each line, with the same
 * isRefund throughout.
 */
#include "routes/order/widget/order_goods_item_widget.h"

#include <QVBoxLayout>

#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/handler/order_details_handler.h"
#include "routes/order/widget/order_ui_parts.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/dash_line.h"
#include "widgets/table_columns.h"

// The nine numbers add up to 100, so each reads as a percentage for a sale. A return leaves out
// the last 12, and the other eight share the width over 88.
const std::vector<int>& OrderGoodsItemWidget::columnStretch()
{
    // The specification column holds a long English caption in one word.
    static const std::vector<int> stretch{15, 13, 8, 10, 10, 10, 10, 12, 12};
    return stretch;
}

// Returns nine texts in both cases, since the constructor uses the position to pick the stretch,
// colour and wrapping of a cell.
std::vector<QString> OrderGoodsItemWidget::cellTexts(const OrderInfoGoodsBean& line, bool isRefund)
{
    const auto amount = [](const std::optional<double>& value) { return GoodsCommonHandler::amountOf(value); };
    std::vector<QString> cells;
    cells.push_back(QString::fromStdString(line.name.value_or("")));
    cells.push_back(QString::fromStdString(line.specification.value_or("")));
    if (isRefund) {
        // The unit price and the amount given back come from the handler, and the second last cell
        // is the gap between the sold price and that unit price: sold at 8 and returned at 7.5
        // gives 0.5.
        const OrderDetailsHandler::ReturnLine back = OrderDetailsHandler::returnLineAmounts(line);
        cells.push_back(OrderDetailsHandler::quantity(line.refundCount));
        cells.push_back(OrderDetailsHandler::money(line.price));
        cells.push_back(back.unitPrice.toMoneyText());
        cells.push_back(back.amount.toMoneyText());
        cells.push_back(OrderCommonHandler::getDiscountTypeString(line.discountType));
        cells.push_back((amount(line.price) - back.unitPrice).toMoneyText());
        // Fills the ninth position, which a return does not show, so that the positions still
        // match columnStretch.
        cells.push_back(QString());
        return cells;
    }
    cells.push_back(OrderDetailsHandler::quantity(line.count));
    cells.push_back(OrderDetailsHandler::money(line.totalPrice));
    cells.push_back(OrderDetailsHandler::money(line.price));
    // With a totalPrice of 10, a price of 8 and a count of 3, this cell shows 8 * 3 = 24 and the
    // discount cell below shows (10 - 8) * 3 = 6.
    cells.push_back((amount(line.price) * amount(line.count)).toMoneyText());
    cells.push_back(OrderCommonHandler::getDiscountTypeString(line.discountType));
    cells.push_back(((amount(line.totalPrice) - amount(line.price)) * amount(line.count)).toMoneyText());
    // The subtotal is the stored sumPrice and is not worked out from price and count; a line
    // without one shows a default Amount.
    cells.push_back((line.sumPrice ? Amount::fromNumber(*line.sumPrice) : Amount()).toMoneyText());
    return cells;
}

std::shared_ptr<TableColumns> OrderGoodsItemWidget::columns(bool isRefund)
{
    // A copy, because the shared static list must keep its last stretch for sales.
    std::vector<int> stretch = columnStretch();
    if (isRefund) stretch.back() = 0;
    return OrderUi::tableColumns(stretch);
}

QWidget* OrderGoodsItemWidget::buildHeader(bool isRefund, const std::shared_ptr<TableColumns>& columns)
{
    const char* keys[] = {"str_shangpinming",
                          "str_guige",
                          "str_shuliang",
                          isRefund ? "str_xiaoshoujia" : "str_yuanjia",
                          isRefund ? "str_jinhuojia" : "str_shoujia3",
                          "str_xiaoshoujine",
                          "str_zhekouleixing",
                          isRefund ? "str_zdyhpt" : "str_zhekoujinem2",
                          "str_shishouxiaoji"};
    std::vector<std::pair<QWidget*, int>> cells;
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Has to give 0 in the same case as columns() does. Otherwise the row would lay out nine
        // cells over eight columns.
        const int stretch = isRefund && i == 8 ? 0 : columnStretch()[i];
        // A caption wraps between its words, on as many lines as its column needs.
        cells.emplace_back(OrderUi::text(trKey(QLatin1String(keys[i])), 20, OrderUi::kGrey, 500,
                                         i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter, 4),
                           stretch);
    }
    auto* header = OrderUi::cellRow(columns, cells, 84, OrderUi::kHeader);
    header->setObjectName(QStringLiteral("orderGoodsHeader"));
    return header;
}

QWidget* OrderGoodsItemWidget::buildDashLine()
{
    return new DashLine(1, QColor::fromRgba(OrderUi::kLine), 4);
}

OrderGoodsItemWidget::OrderGoodsItemWidget(const OrderInfoGoodsBean& line, bool isRefund,
                                           const std::shared_ptr<TableColumns>& columns, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderGoodsItem"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::vector<QString> texts = cellTexts(line, isRefund);
    std::vector<std::pair<QWidget*, int>> cells;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The name wraps in its column on as many lines as it needs, the size
        // and the discount type ("Membership price") on two; the figures keep
        // one line, a little smaller in a narrow column.
        const bool wraps = i <= 1 || i == 6;
        CommonTextLabel* cell =
            wraps ? OrderUi::text(texts[i], 20, OrderUi::kText, i == 0 ? 500 : 400,
                                  i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter, i == 0 ? 8 : 2)
                  : OrderUi::figure(texts[i], 20, i == 8 ? OrderUi::kPrice : OrderUi::kText);
        cell->setObjectName(QStringLiteral("orderGoodsCell%1").arg(i));
        cells.emplace_back(cell, isRefund && i == 8 ? 0 : columnStretch()[i]);
    }
    layout->addWidget(OrderUi::cellRow(columns, cells, 80));
    // The block is null when the line has no add-ons, remark or reason; the divider then follows
    // the figures directly.
    if (QWidget* extra = OrderUi::goodsExtraBlock(line, 24)) layout->addWidget(extra);
    layout->addWidget(CommonDivider::ofSize(1));
}
