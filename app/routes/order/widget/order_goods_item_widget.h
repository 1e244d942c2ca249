#pragma once
// One goods line of the order details: the nine columns of a sale line (or
// the eight of a return line) and, under them, its add-ons, remark and reason.

#include <QWidget>

#include <utility>
#include <vector>

#include "models/order_model.h"

class OrderGoodsItemWidget : public QWidget
{
    Q_OBJECT
public:
    OrderGoodsItemWidget(const OrderInfoGoodsBean& line, bool isRefund, QWidget* parent = nullptr);

    // The column titles of the goods table; the last takes no room for a return.
    static QWidget* buildHeader(bool isRefund);
    // The nine cell texts of a line, in column order.
    static std::vector<QString> cellTexts(const OrderInfoGoodsBean& line, bool isRefund);

    static QWidget* buildDashLine();
    // Stretch of each column.
    static const std::vector<int>& columnStretch();
};
