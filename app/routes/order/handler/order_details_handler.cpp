/*
 * Turns a row of the order list into what the order details need: the order, its goods lines with
 * the amounts paid, and the member found by the customer's phone. loadOrderDetails runs the steps
 * in a fixed order: fetch the order, correct its type, spread its deductions over the lines, set
 * unit prices, group add-ons under main lines, then look up the member. Sums are worked out as
 * Amount and written back to the lines as plain numbers. The other methods turn fields of an order
 * or a line into texts and figures.
 */
#include "routes/order/handler/order_details_handler.h"

#include "enums/goods_codes.h"
#include "enums/order_codes.h"
#include "enums/pay_way_codes.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/service/order_service.h"
#include "utils/safe_util.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

Amount detailsAmount(const std::optional<double>& value)
{
    return GoodsCommonHandler::amountOf(value);
}

}  // namespace

// The row is taken by value because the coroutine reads it again after a suspension, when a
// reference to the caller's row could dangle. A failure while fetching the order is not caught and
// reaches whoever awaits the task.
QCoro::Task<PreparedOrderDetails> OrderDetailsHandler::loadOrderDetails(OfflineOrderSimpleBean row)
{
    PreparedOrderDetails prepared;
    const int64_t orderId = row.orderId.value_or(0);
    if (SafeUtil::stringToIntMaybeNull(row.orderType) == kSignBill) {
        auto loading = OrderService::signBillOrder(orderId);
        prepared.order = co_await std::move(loading);
    } else {
        auto loading = OrderService::orderById(orderId);
        prepared.order = co_await std::move(loading);
    }
    // Without an order the lines stay empty and no member is looked up, so callers must check the
    // order first.
    if (!prepared.order) co_return prepared;
    // Type and signer are settled first, because the goods step works on the corrected order and
    // writes prices into it.
    preHandleOrderInfo(*prepared.order, row);
    prepared.lines = actionOrderGoodsList(*prepared.order);
    const std::optional<std::string>& phone = prepared.order->customerPhone;
    if (phone && !phone->empty()) {
        // A failed member lookup is kept in memberFailure instead of being thrown on, so the order
        // and its lines still reach the caller.
        try {
            auto looking = OrderService::memberByPhone(QString::fromStdString(*phone));
            prepared.member = co_await std::move(looking);
        } catch (...) {
            prepared.memberFailure = std::current_exception();
        }
    }
    co_return prepared;
}

// The first rule that fits wins: a sign bill row, then a sale with a non-empty originalOrderNo,
// which becomes a return, then a member recharge. Any other type stays as it came.
void OrderDetailsHandler::preHandleOrderInfo(OrderDetailBean& order, const OfflineOrderSimpleBean& row)
{
    // A sign bill was never paid: what the list calls one stays one, whatever
    // type its details carry, so that it is never offered for a return.
    if (SafeUtil::stringToIntMaybeNull(row.orderType) == kSignBill)
        order.orderType = kSignBill;
    else if (order.orderType == kSale && order.originalOrderNo && !order.originalOrderNo->empty())
        order.orderType = kReturn;
    else if (order.orderType == OrderRecordType::memberRecharge)
        order.orderType = kRecharge;
    order.signBillPerson = row.signatureClerk;
}

// Changes the order's own lines, then returns grouped copies of them. Grouping comes last so that
// the copies carry the prices set here.
std::vector<OrderInfoGoodsBean> OrderDetailsHandler::actionOrderGoodsList(OrderDetailBean& order)
{
    if (!order.orderOfflineDetail || order.orderOfflineDetail->empty()) return {};
    // Must come before the loop: it fills sumPrice under the same isReturn test, and the loop
    // reads that field without checking it.
    computeGoodsActualReceiptsTotalAmount(order);
    // Used only for returns and for lines without a positive count.
    const Amount share = GoodsCommonHandler::onCalOrderCommodityAveragePercent(
        detailsAmount(order.paidAmount), detailsAmount(order.discount), detailsAmount(order.totalPrice));
    for (OrderInfoGoodsBean& line : *order.orderOfflineDetail) {
        const Amount count = detailsAmount(line.count);
        // The paid unit price is what a return gives back per piece: the
        // line's paid amount over its quantity, rounded up to the cent from the
        // exact quotient, so that the refund of the whole line never exceeds its
        // unit price times its quantity (the order-wide share rounded to the cent
        // could fall a cent short of the line's own share of the deductions; a
        // quotient cut to a few decimals first could fall on the cent below).
        if (!isReturn(order) && count.sign() > 0) {
            const Amount paid = Amount::fromNumber(*line.sumPrice);
            // Rounding the negated quotient down and negating it back rounds up: 10.00 over 3
            // gives -3.333..., then -3.34, then 3.34.
            line.averagePrice = (-(-paid).divide(count, Amount::kMoneyDecimals, Amount::Rounding::Down)).toReal();
        } else {
            line.averagePrice = (detailsAmount(line.price) * share).roundedMoney().toReal();
        }
    }
    return gatherAddOns(*order.orderOfflineDetail);
}

// Gives each line its proportional part of the deduction, cut to the cent, and the last line the
// remainder, so that no cent is lost. For 30.00 and 10.00 with 5.01 off, the first share is
// 3.7575, cut to 3.75, leaving 26.25; the last line bears 1.26 and keeps 8.74, together 34.99.
std::vector<Amount> OrderDetailsHandler::spreadDeduction(const std::vector<Amount>& lineAmounts,
                                                         const Amount& deduction)
{
    std::vector<Amount> paid = lineAmounts;
    if (paid.empty()) return paid;
    Amount sum;
    for (const Amount& amount : lineAmounts) sum += amount;
    // No proportion to take: the lines keep what they were sold for.
    if (sum.sign() <= 0) return paid;

    const size_t last = paid.size() - 1;
    Amount given;
    for (size_t i = 0; i < last; ++i) {
        Amount share = deduction * lineAmounts[i].divideKeepingTerminating(sum, 5);
        if (share.sign() > 0) share = share.rounded(Amount::kMoneyDecimals, Amount::Rounding::Down);
        paid[i] = lineAmounts[i] - share;
        given += share;
    }
    paid[last] = lineAmounts[last] - (deduction - given);
    // The floored shares can leave the last line more than it holds: the lines
    // before it, from the back, take the excess, so that none goes below 0.
    if (paid[last].sign() < 0) {
        Amount excess = -paid[last];
        paid[last] = Amount();
        // The index drops before the body runs, so the walk starts just before the last line and
        // ends after index 0. For 1.00, 1.00 and 0.00 with 1.99 off, the last line comes to -0.01;
        // the second gives up its remaining 0.01, leaving 0.01, 0 and 0.
        for (size_t i = last; i-- > 0 && excess.sign() > 0;) {
            const Amount taken = std::min(excess, std::max(paid[i], Amount()));
            paid[i] -= taken;
            excess -= taken;
        }
    }
    return paid;
}

// Returns are skipped, so their lines keep the sumPrice they came with. Add-on lines take their
// part of the deduction like main lines.
void OrderDetailsHandler::computeGoodsActualReceiptsTotalAmount(OrderDetailBean& order)
{
    if (isReturn(order) || !order.orderOfflineDetail || order.orderOfflineDetail->empty()) return;
    std::vector<OrderInfoGoodsBean>& lines = *order.orderOfflineDetail;
    const Amount deduction =
        detailsAmount(order.pointDeductionAmount) + detailsAmount(order.priceReduce) + detailsAmount(order.wipeZero);
    std::vector<Amount> amounts;
    amounts.reserve(lines.size());
    for (const OrderInfoGoodsBean& line : lines)
        amounts.push_back(detailsAmount(line.price) * detailsAmount(line.count));
    const std::vector<Amount> paid = spreadDeduction(amounts, deduction);
    for (size_t i = 0; i < lines.size(); ++i) lines[i].sumPrice = paid[i].toNumber();
}

// Returns copies of the main lines, each with its matching add-on lines in charging. Lines of
// other kinds, and add-ons that no main line refers to, are not in the result.
std::vector<OrderInfoGoodsBean> OrderDetailsHandler::gatherAddOns(const std::vector<OrderInfoGoodsBean>& lines)
{
    std::vector<const OrderInfoGoodsBean*> addOns;
    // Maps an id to positions in addOns, as several add-on lines can share one id.
    std::unordered_map<std::string, std::vector<size_t>> addOnsById;
    for (const OrderInfoGoodsBean& line : lines) {
        if (line.commodityType != GoodsLineKind::addOn) continue;
        if (line.addMaterialId) addOnsById[*line.addMaterialId].push_back(addOns.size());
        addOns.push_back(&line);
    }

    std::vector<OrderInfoGoodsBean> mains;
    // Marks the add-ons already found for the current main line. The marks are cleared after each
    // one, so the same add-on line can appear under several main lines.
    std::vector<char> taken(addOns.size(), 0);
    for (const OrderInfoGoodsBean& line : lines) {
        if (line.commodityType != GoodsLineKind::main) continue;
        OrderInfoGoodsBean main = line;
        std::vector<OrderInfoGoodsBean> charging;
        if (main.sunId && !main.sunId->empty() && !addOns.empty()) {
            const auto relations = GoodsCommonHandler::recoveryChargingRelationData(main.sunId);
            std::vector<size_t> found;
            if (relations) {
                for (const ChargingRelationItem& relation : *relations) {
                    if (!relation.addMaterialId) continue;
                    const auto it = addOnsById.find(*relation.addMaterialId);
                    if (it == addOnsById.end()) continue;
                    for (size_t index : it->second)
                        if (!taken[index]) {
                            taken[index] = 1;
                            found.push_back(index);
                        }
                }
            }
            // In the order of the add-on lines; each once under this main line.
            std::sort(found.begin(), found.end());
            for (size_t index : found) {
                charging.push_back(*addOns[index]);
                taken[index] = 0;
            }
        }
        main.charging = std::move(charging);
        mains.push_back(std::move(main));
    }
    return mains;
}

// A return shows its refund text alone; other orders get the payment label in front. A sign bill
// has its own wording and its payWay is not consulted.
QString OrderDetailsHandler::getPayType(const OrderDetailBean& order)
{
    if (isReturn(order)) {
        return trKey(QLatin1String(PayWays::refundTextKey(order.payWay, order.refundType)));
    }
    const QString way = order.orderType == kSignBill ? trKey(QStringLiteral("str_qiandanzhifu"))
                                                     : OrderCommonHandler::getPayWay(order.payWay, order.paySoft);
    return trKey(QStringLiteral("str_zhifufangshi")) + way;
}

// A missing type gives an empty text; 0 picks the first wording and every other value the second.
QString OrderDetailsHandler::diningText(std::optional<int64_t> dinnerType)
{
    if (!dinnerType) return QString();
    return trKey(*dinnerType == 0 ? QStringLiteral("str_tangshi") : QStringLiteral("str_dabao"));
}

// Takes the larger of the two figures and drops the fraction: 12.9 against "7" gives 12. The
// finite check matters because converting infinity or NaN to an integer is undefined.
int64_t OrderDetailsHandler::earnedPoints(std::optional<double> point, const std::optional<std::string>& addPoint)
{
    const double larger = std::max(point.value_or(0.0), SafeUtil::stringToDouble(addPoint));
    return std::isfinite(larger) ? int64_t(std::trunc(larger)) : 0;
}

// Returns the unit price first, then the line's total. With a sumPrice the unit is derived from
// it, 10.00 over 4 pieces giving 2.50; with a zero or missing one the total is derived instead,
// 3.50 times 2 giving 7.00.
OrderDetailsHandler::ReturnLine OrderDetailsHandler::returnLineAmounts(const OrderInfoGoodsBean& line)
{
    const Amount sumPrice = line.sumPrice ? Amount::fromNumber(*line.sumPrice) : Amount();
    const Amount count = detailsAmount(line.refundCount);
    if (sumPrice.isZero()) {
        const Amount unit = detailsAmount(line.refundPrice);
        return {unit, unit * count};
    }
    // A line without returned pieces has no unit price to show.
    if (count.isZero()) return {Amount(), sumPrice};
    return {sumPrice.divideKeepingTerminating(count, 5), sumPrice};
}

QString OrderDetailsHandler::money(const std::optional<double>& value)
{
    return detailsAmount(value).toMoneyText();
}

QString OrderDetailsHandler::quantity(const std::optional<double>& value)
{
    return detailsAmount(value).rounded(Amount::kWeightDecimals).toShortestText();
}

// Splits the comma-separated tastes into ids, "3,7" becoming 3 and 7. A line without tastes passes
// no list at all rather than an empty one.
QString OrderDetailsHandler::remarkText(const OrderInfoGoodsBean& line)
{
    std::vector<int64_t> ids;
    if (line.tastes) {
        for (const QString& piece : QString::fromStdString(*line.tastes).split(QLatin1Char(',')))
            ids.push_back(SafeUtil::stringToInt(piece));
    }
    const auto text = GoodsCommonHandler::getTasteRemark(line.note, line.tastes ? std::optional(ids) : std::nullopt);
    return QString::fromStdString(text.value_or(std::string()));
}
