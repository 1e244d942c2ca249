/*
 * Keeps the stock cart's lines together with running totals of quantity and cost and a count of
 * lines per goods id, and turns lines into an order. Inserting, removing and clearing adjust all
 * of these in step, so lines must not bypass them. They do not commit the line list; the deriving
 * cart does that. getTotalBuyAmount() stores the total that createStockParam() later reads, so it
 * has to run first.
 */
#include "routes/setting/management/service/stock_cart_base_service.h"

#include <algorithm>

#include "common/global.h"
#include "enums/stock_in_codes.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/setting/management/service/stock_in_lines.h"
#include "utils/date_util.h"

Amount StockCartBaseService::lineCost(const GoodsBean& line)
{
    return GoodsCommonHandler::amountOf(line.commodityCost) * line.number.value_or(0);
}

// Add-on quantities are added as they stand, not multiplied by the main line's: 2 pieces at 5 with
// one add-on at 3 give a number of 3 and a cost of 13.
StockCartBaseService::Figures StockCartBaseService::figuresOf(const GoodsBean& line)
{
    Figures figures{line.number.value_or(0), lineCost(line)};
    if (line.chargings)
        for (const GoodsBean& addOn : *line.chargings) {
            figures.number += addOn.number.value_or(0);
            figures.cost += lineCost(addOn);
        }
    return figures;
}

// Main lines come first and their add-ons after them: A with add-ons x and y, then B, gives A, B,
// x, y.
std::vector<GoodsBean> StockCartBaseService::findSettleGoodsList() const
{
    std::vector<GoodsBean> settle = m_lines.lines().toVector();
    for (const GoodsBean& line : m_lines.lines())
        if (line.chargings) settle.insert(settle.end(), line.chargings->begin(), line.chargings->end());
    return settle;
}

Amount StockCartBaseService::getTotalBuyAmount()
{
    if (isEmpty()) return Amount();
    m_lastTotalBuyAmount = m_totalCost;
    return m_totalCost;
}

CartLineKey StockCartBaseService::insertLine(GoodsBean line)
{
    // The figures and the id are read before the line is moved into the cart, as its contents
    // cannot be relied on afterwards.
    const Figures figures = figuresOf(line);
    m_goodsNumber += figures.number;
    m_totalCost += figures.cost;
    ++m_goodsIds[line.id];
    const CartLineKey key = m_lines.insertFront(std::move(line));
    sortLines();
    return key;
}

void StockCartBaseService::sortLines()
{
    // Lines come in with the current time, so they are in order but for a
    // clock set back meanwhile: only then is anything moved.
    const ShopCart::Lines lines = m_lines.lines();
    const auto later = [](const GoodsBean& a, const GoodsBean& b) {
        return a.operationTime.value_or(0) > b.operationTime.value_or(0);
    };
    if (std::is_sorted(lines.begin(), lines.end(), later)) return;
    std::vector<std::pair<int64_t, CartLineKey>> order;
    order.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        order.emplace_back(lines[i].operationTime.value_or(0), *m_lines.keyAt(i));
    // Moved to the front oldest first; lines of one time keep their order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // With times 5, 9 and 7 on A, B and C, the moves go A, C, B and leave B, C, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) m_lines.moveToFront(it->second);
}

// Subtracts what insertLine() added, recomputed from the line as it is now, so a changed quantity
// or cost must already be in the totals or they drift. An id is dropped with its last line.
void StockCartBaseService::forget(const GoodsBean& line)
{
    const Figures figures = figuresOf(line);
    m_goodsNumber -= figures.number;
    m_totalCost -= figures.cost;
    const auto found = m_goodsIds.find(line.id);
    if (found != m_goodsIds.end() && --found->second <= 0) m_goodsIds.erase(found);
}

void StockCartBaseService::removeLines(const std::vector<CartLineKey>& keys)
{
    for (const CartLineKey key : keys) {
        // A key no longer in the cart is skipped; forget() comes before the removal because it
        // reads the line inside the cart.
        const GoodsBean* line = m_lines.line(key);
        if (!line) continue;
        forget(*line);
        m_lines.remove(key);
    }
}

void StockCartBaseService::clearLines()
{
    m_lines.clear();
    m_goodsNumber = Amount();
    m_totalCost = Amount();
    m_goodsIds.clear();
}

StockMakeOrderParam StockCartBaseService::createStockParam(const std::vector<GoodsBean>& lines, int status,
                                                           const QString& remark) const
{
    StockMakeOrderParam order;
    order.shopId = Global::getShopId();
    order.type = StockInOrderType::stockIn;
    order.remarks = remark.toStdString();
    const int64_t mainLines = lineCount();
    std::vector<StockGoodsInfoBean> list;
    list.reserve(lines.size());
    for (const GoodsBean& line : lines) list.push_back(StockInLines::fromLine(line, mainLines));
    order.list = std::move(list);
    order.orderNumber2.reset();
    order.userId = Global::getUserId().value_or(0);
    if (const std::optional<QString> userName = Global::getUserName()) order.userName = userName->toStdString();
    order.status = status;
    order.payStatus = 0;
    order.accessTime = DateUtil::getNowDateStr().toStdString();
    // Taken from the last getTotalBuyAmount() call that found lines, or zero when there was none.
    order.totalPrice = m_lastTotalBuyAmount.value_or(Amount()).toReal();
    order.hqId = Global::getHqId().value_or(0);
    order.isHq = Global::getHqId() == Global::getShopId();
    return order;
}
