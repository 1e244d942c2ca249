/*
 * Converts settle-list lines into the lines of a stock-in order and adds up what they cost.
 * fromSettleLines counts the main lines first and then passes each entry through fromLine, while
 * purchaseTotal sums the same per-line product that fromLine writes as totalPrice. Products stay
 * decimal until they are written to a bean or returned.
 */
#include "routes/setting/management/service/stock_in_lines.h"

#include "enums/goods_codes.h"

#include "models/amount.h"

namespace {

// The stock-in order's fields are still reals.
JReal stockInRealOf(const JAmount& value)
{
    // An absent amount stays absent in the order line instead of turning into 0.
    return value ? JReal(value->toReal()) : std::nullopt;
}

// The cost is a real of the goods record; the quantity is exact.
Amount stockLineCost(const GoodsBean& line)
{
    // Cost 2.5 and number 3 give 7.5; with either absent the product is 0.
    return Amount::fromReal(line.commodityCost.value_or(0.0)) * line.number.value_or(0);
}

}  // namespace

StockGoodsInfoBean StockInLines::fromLine(const GoodsBean& line, int64_t aiCount)
{
    StockGoodsInfoBean bean;
    bean.brandId = line.brandId;
    bean.brand = line.brand;
    bean.commodityName = line.name;
    bean.sellPrice = stockInRealOf(line.sellPrice);
    bean.spec = line.spec;
    bean.unit = line.unit;
    bean.barcode = line.barcode;
    bean.shopId = line.shopId;
    bean.name = line.name;
    bean.shopName = line.shopName;
    bean.commodityCost = line.commodityCost;
    bean.remark = line.remark;
    bean.buyPrice = stockInRealOf(line.buyPrice);
    bean.resUrl = line.resUrl;
    bean.commodityId = line.id;
    bean.qty = stockInRealOf(line.number);
    bean.price = stockInRealOf(line.sellPrice);
    // Cost by quantity, although `price` above holds the selling price.
    bean.totalPrice = stockLineCost(line).toReal();
    bean.aiCount = aiCount;
    return bean;
}

std::vector<StockGoodsInfoBean> StockInLines::fromSettleLines(const std::vector<GoodsBean>& lines)
{
    // Counted before any conversion because every bean carries the full count: two main lines with
    // three add-on lines give five beans, each with aiCount 2.
    int64_t mainLines = 0;
    for (const auto& line : lines)
        if (line.commodityExtraType != GoodsLineKind::addOn) ++mainLines;
    std::vector<StockGoodsInfoBean> beans;
    beans.reserve(lines.size());
    for (const auto& line : lines) beans.push_back(fromLine(line, mainLines));
    return beans;
}

double StockInLines::purchaseTotal(const std::vector<GoodsBean>& lines)
{
    Amount total;
    // Added up as decimals and converted once at the end, so that real rounding does not build up
    // from line to line.
    for (const auto& line : lines) total += stockLineCost(line);
    return total.toReal();
}
