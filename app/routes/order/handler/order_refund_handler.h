#pragma once
// The return of goods of one in-store order, as the return page edits it:
// copies of the order's main lines with their add-on lines, which lines are
// chosen and how many pieces of each; the goods number, the amount to give
// back and the settlement parameter of the refund. Working on copies, going
// back without returning leaves the order (and the next return) as it was.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "models/order_model.h"
#include "models/amount.h"

class OrderRefundHandler
{
public:
    explicit OrderRefundHandler(OrderDetailBean order);

    const OrderDetailBean& order() const { return m_order; }
    // The main lines, each with its add-on lines in `charging`.
    const std::vector<OrderInfoGoodsBean>& goodsList() const { return m_goods; }
    OrderInfoGoodsBean& line(size_t index) { return m_goods.at(index); }
    double initialGoodsNumber() const { return m_initialGoodsNumber; }

    // The pieces chosen: each chosen main line and its chosen add-on lines.
    double computeGoodsNumber() const;
    bool isWholeOrderRefund() const;
    // The order's paidAmount for the whole order, else the chosen lines' refund amounts.
    Amount computeTotalAmount() const;
    // A main line's refund amount with its chosen add-on lines.
    static Amount lineRefundAmount(const OrderInfoGoodsBean& main);

    void selectAll(bool selected);
    // Inverts the choice of a main line and of its add-on lines.
    void toggle(size_t index);
    // One piece more, up to the sold quantity; false when nothing changed.
    bool plus(size_t index);
    // One piece less, down to 1; false when nothing changed.
    bool minus(size_t index);
    // A typed quantity above 0 and below the sold quantity; false when refused.
    bool setCount(size_t index, double count);
    void remove(size_t index);

    // The mobile (0), stored-value (1) or other (-1) channel of the order's pay way.
    int64_t getPayShot() const;
    // Why nothing can be returned now (translated); empty when it can.
    QString refusal() const;
    // The settlement parameter of the refund; `refundCallback` runs after it succeeded.
    SettleInfoParam buildSettleInfoParam(std::function<void()> refundCallback) const;

private:
    OrderDetailBean m_order;
    std::vector<OrderInfoGoodsBean> m_goods;
    double m_initialGoodsNumber = 0;
};
