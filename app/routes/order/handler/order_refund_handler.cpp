/*
 * Keeps an editable copy of an order's goods and derives the refund from it. The constructor
 * gathers the lines, chooses all of them and remembers the sold quantities; the editing methods
 * then change isSelect and count in m_goods, and the amounts are worked out afresh on each call.
 * The piece count at the start decides between two ways of pricing: a whole return gives back what
 * was paid, a partial one the sum of its lines. buildSettleInfoParam() reads the state as it
 * stands, so it comes last.
 */
#include "routes/order/handler/order_refund_handler.h"

#include "enums/pay_way_codes.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/handler/order_details_handler.h"

#include <utility>

OrderRefundHandler::OrderRefundHandler(OrderDetailBean order) : m_order(std::move(order))
{
    // Without lines m_goods stays empty and the piece count 0, and refusal() then has a text.
    if (!m_order.orderOfflineDetail || m_order.orderOfflineDetail->empty()) return;
    m_goods = OrderDetailsHandler::gatherAddOns(*m_order.orderOfflineDetail);
    for (OrderInfoGoodsBean& main : m_goods) {
        main.isSelect = true;
        // The sold quantity is kept as the upper limit for plus() and setCount(), since count
        // itself is edited.
        main.originalNumber = main.count;
        if (main.charging)
            for (OrderInfoGoodsBean& addOn : *main.charging) {
                addOn.isSelect = true;
                addOn.originalNumber = addOn.count;
            }
    }
    // Must follow the loop, because unchosen lines are not counted: a main line of 2 with an
    // add-on of 1 gives 3.
    m_initialGoodsNumber = computeGoodsNumber();
}

// Add-on lines count only under a chosen main line, whatever their own mark says.
double OrderRefundHandler::computeGoodsNumber() const
{
    double number = 0;
    for (const OrderInfoGoodsBean& main : m_goods) {
        if (!main.isSelect.value_or(false)) continue;
        number += main.count.value_or(0.0);
        if (main.charging)
            for (const OrderInfoGoodsBean& addOn : *main.charging)
                if (addOn.isSelect.value_or(false)) number += addOn.count.value_or(0.0);
    }
    return number;
}

bool OrderRefundHandler::isWholeOrderRefund() const
{
    // Compares sums, not lines. Both come from the same additions in the same order, so untouched
    // lines give exactly equal doubles.
    return computeGoodsNumber() == m_initialGoodsNumber;
}

// Does not look at the main line's own mark; the caller tests it.
Amount OrderRefundHandler::lineRefundAmount(const OrderInfoGoodsBean& main)
{
    Amount amount = GoodsCommonHandler::getSumPrice(main);
    if (main.charging)
        for (const OrderInfoGoodsBean& addOn : *main.charging)
            if (addOn.isSelect.value_or(false)) amount += GoodsCommonHandler::getSumPrice(addOn);
    return amount;
}

Amount OrderRefundHandler::computeTotalAmount() const
{
    // A whole return takes the amount paid directly, so it does not depend on how the line amounts
    // add up.
    if (isWholeOrderRefund()) return GoodsCommonHandler::amountOf(m_order.paidAmount);
    Amount total;
    for (const OrderInfoGoodsBean& main : m_goods)
        if (main.isSelect.value_or(false)) total += lineRefundAmount(main);
    return total;
}

void OrderRefundHandler::selectAll(bool selected)
{
    for (OrderInfoGoodsBean& main : m_goods) {
        main.isSelect = selected;
        if (main.charging)
            for (OrderInfoGoodsBean& addOn : *main.charging) addOn.isSelect = selected;
    }
}

void OrderRefundHandler::toggle(size_t index)
{
    OrderInfoGoodsBean& main = m_goods.at(index);
    main.isSelect = !main.isSelect.value_or(false);
    if (main.charging)
        for (OrderInfoGoodsBean& addOn : *main.charging) addOn.isSelect = !addOn.isSelect.value_or(false);
}

// An index past the end throws std::out_of_range from at(). With 3 sold, 2 becomes 3 and a further
// call is refused.
bool OrderRefundHandler::plus(size_t index)
{
    OrderInfoGoodsBean& main = m_goods.at(index);
    const Amount count = GoodsCommonHandler::amountOf(main.count);
    if (!(count < GoodsCommonHandler::amountOf(main.originalNumber))) return false;
    main.count = (count + Amount(1)).toReal();
    return true;
}

bool OrderRefundHandler::minus(size_t index)
{
    OrderInfoGoodsBean& main = m_goods.at(index);
    const Amount count = GoodsCommonHandler::amountOf(main.count);
    if (!(count > Amount(1))) return false;
    main.count = (count - Amount(1)).toReal();
    return true;
}

bool OrderRefundHandler::setCount(size_t index, double count)
{
    OrderInfoGoodsBean& main = m_goods.at(index);
    // Written as negated comparisons so that NaN is refused too. The limit is exclusive: with 3
    // sold, 2.5 is taken and 3 is refused.
    if (!(count > 0.0) || !(count < main.originalNumber.value_or(0.0))) return false;
    main.count = count;
    return true;
}

// m_initialGoodsNumber is left alone, so dropping a line of 1 out of 3 pieces makes the return a
// partial one. An index past the end is ignored.
void OrderRefundHandler::remove(size_t index)
{
    if (index < m_goods.size()) m_goods.erase(m_goods.begin() + std::ptrdiff_t(index));
}

int64_t OrderRefundHandler::getPayShot() const
{
    return PayWays::refundPaySoft(m_order.payWay);
}

QString OrderRefundHandler::refusal() const
{
    if (m_goods.empty() || computeGoodsNumber() == 0) return trKey(QStringLiteral("str_qxzthsp"));
    return QString();
}

SettleInfoParam OrderRefundHandler::buildSettleInfoParam(std::function<void()> refundCallback) const
{
    std::vector<GoodsBean> lines;
    const auto addLine = [&lines](const OrderInfoGoodsBean& chosen) {
        GoodsBean goods = OrderInfoConvert::convertOrderInfoGoodsBean2GoodsBean(chosen);
        // Replaces the converted sum by getSumPrice() of the edited line, the same calculation
        // that lineRefundAmount() adds up.
        goods.sumPrice = GoodsCommonHandler::getSumPrice(chosen).toNumber();
        lines.push_back(std::move(goods));
    };
    for (const OrderInfoGoodsBean& main : m_goods) {
        if (main.isSelect.value_or(false)) addLine(main);
        if (main.charging)
            for (const OrderInfoGoodsBean& addOn : *main.charging)
                if (addOn.isSelect.value_or(false)) addLine(addOn);
    }

    ShopSaleManBean salesman;
    salesman.id = m_order.salesmanId;
    salesman.assistantStaff = m_order.salesman;
    salesman.isSelect = false;

    SettleInfoParam param;
    param.orderType = OrderType::refundByOrder;
    param.orderRefundMemberPhone = m_order.customerPhone;
    param.saleManInfo = salesman;
    param.originalOrderNo = m_order.orderNo;
    // The amount comes from the edited lines, while originalAmount below stays what the order was
    // paid.
    param.refundAmount = computeTotalAmount().toReal();
    param.goodsBeans = std::move(lines);
    param.originalPayWay = m_order.payWay;
    param.originalAmount = m_order.paidAmount;
    param.paySoft = getPayShot();
    param.refundSuccessCallback = std::move(refundCallback);
    return param;
}
