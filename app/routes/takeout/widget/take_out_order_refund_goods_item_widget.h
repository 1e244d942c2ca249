#pragma once
// One line of the take-out refund page: its selection mark, name and
// specification, original price, discount, price, a stepper of the quantity
// to refund and the money that quantity gives back, with the add-on lines
// named under it. Swiped to the left it uncovers its delete action. The row
// changes nothing itself: its actions do, and the page redraws it.

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

#include "models/take_out_model.h"
#include "widgets/slidable_action_row.h"

class NumberSettingWidget;
class TableColumns;

class TakeOutOrderRefundGoodsItemWidget : public SlidableActionRow
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> onSelect;
        std::function<void()> onIncrease;
        std::function<void()> onDecrease;
        // A tap on the stepper's number: a weighed line's weight to type. None for a piece line.
        std::function<void()> onWeigh;
        std::function<void()> onDelete;
    };

    // The table's columns, shared with the page's header: their shares of the width.
    static constexpr int kColumnStretch[] = {6, 24, 12, 12, 12, 20, 12};
    static std::shared_ptr<TableColumns> columns();

    // A line in the columns it shares with the page's heading row and other lines.
    TakeOutOrderRefundGoodsItemWidget(const TakeOutCommodityVOS& line, Actions actions,
                                      const std::shared_ptr<TableColumns>& columns, QWidget* parent = nullptr);

    QWidget* selectionMark() const { return m_mark; }
    NumberSettingWidget* stepper() const { return m_stepper; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A tap on the closed row: the mark or a key of the stepper under it.
    void onRowTap();
    bool pressedOn(const QWidget* part) const;

    Actions m_actions;
    QWidget* m_mark = nullptr;
    NumberSettingWidget* m_stepper = nullptr;
    QPoint m_pressAt;
};
