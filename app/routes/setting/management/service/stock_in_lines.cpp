#include "routes/setting/management/service/stock_in_lines.h"

#include "utils/arithmetic_computor.h"

namespace {

double stockLineCost(const GoodsBean &line) {
    return ArithmeticComputor::multiply(line.commodityCost.value_or(0.0), line.number.value_or(0.0));
}

} // namespace

StockGoodsInfoBean StockInLines::fromLine(const GoodsBean &line, int64_t aiCount) {
    StockGoodsInfoBean bean;
    bean.brandId = line.brandId;
    bean.brand = line.brand;
    bean.commodityName = line.name;
    bean.sellPrice = line.sellPrice;
    bean.spec = line.spec;
    bean.unit = line.unit;
    bean.barcode = line.barcode;
    bean.shopId = line.shopId;
    bean.name = line.name;
    bean.shopName = line.shopName;
    bean.commodityCost = line.commodityCost;
    bean.remark = line.remark;
    bean.buyPrice = line.buyPrice;
    bean.resUrl = line.resUrl;
    bean.commodityId = line.id;
    bean.qty = line.number;
    bean.price = line.sellPrice;
    bean.totalPrice = stockLineCost(line);
    bean.aiCount = aiCount;
    return bean;
}

std::vector<StockGoodsInfoBean> StockInLines::fromSettleLines(const std::vector<GoodsBean> &lines) {
    int64_t mainLines = 0;
    for (const auto &line : lines)
        if (line.commodityExtraType != 2) ++mainLines;
    std::vector<StockGoodsInfoBean> beans;
    beans.reserve(lines.size());
    for (const auto &line : lines) beans.push_back(fromLine(line, mainLines));
    return beans;
}

double StockInLines::purchaseTotal(const std::vector<GoodsBean> &lines) {
    double total = 0.0;
    for (const auto &line : lines) total = ArithmeticComputor::add(total, stockLineCost(line));
    return total;
}
