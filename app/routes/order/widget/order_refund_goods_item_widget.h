#pragma once
// One main line of the return page: its tick, the sold prices, the quantity
// stepper and the refund amount, with its add-ons, remark and reason under
// it; swiped aside it uncovers "delete".

#include <functional>
#include <memory>

#include "models/order_model.h"
#include "widgets/slidable_action_row.h"

class TableColumns;

class OrderRefundGoodsItemWidget : public SlidableActionRow
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> toggle;
        std::function<void()> plus;
        std::function<void()> minus;
        std::function<void()> editCount;
        std::function<void()> remove;
    };
    // A line in the columns it shares with the page's heading row and other lines.
    OrderRefundGoodsItemWidget(const OrderInfoGoodsBean& line, Actions actions,
                               const std::shared_ptr<TableColumns>& columns, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The stretch of the header's and the rows' columns.
    static const std::vector<int>& columnStretch();
    // The columns of a return page's table.
    static std::shared_ptr<TableColumns> columns();
};
