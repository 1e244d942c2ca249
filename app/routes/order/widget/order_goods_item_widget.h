#pragma once
// One goods line of the order details: the nine columns of a sale line (or
// the eight of a return line) and, under them, its add-ons, remark and reason.

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "models/order_model.h"

class TableColumns;

class OrderGoodsItemWidget : public QWidget
{
    Q_OBJECT
public:
    // A line in the columns it shares with the table's heading row and other lines.
    OrderGoodsItemWidget(const OrderInfoGoodsBean& line, bool isRefund, const std::shared_ptr<TableColumns>& columns,
                         QWidget* parent = nullptr);

    // The columns of a goods table; a return's has no last column.
    static std::shared_ptr<TableColumns> columns(bool isRefund);
    // The column titles of the goods table; the last takes no room for a return.
    static QWidget* buildHeader(bool isRefund, const std::shared_ptr<TableColumns>& columns);
    // The nine cell texts of a line, in column order.
    static std::vector<QString> cellTexts(const OrderInfoGoodsBean& line, bool isRefund);

    static QWidget* buildDashLine();
    // Stretch of each column.
    static const std::vector<int>& columnStretch();
};
