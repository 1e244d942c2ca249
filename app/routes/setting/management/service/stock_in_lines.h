#pragma once
// The stock-in order's lines and total, made from the stock cart's settle list.
// The arithmetic is exact in decimal, which the records themselves do not do.

#include <cstdint>
#include <vector>

#include "models/goods_management_model.h"
#include "models/goods_model.h"

namespace StockInLines {

StockGoodsInfoBean fromLine(const GoodsBean& line, int64_t aiCount);
// One line per entry of the stock cart's settle list (main lines, then the
// add-on lines); aiCount is the number of main lines in it.
std::vector<StockGoodsInfoBean> fromSettleLines(const std::vector<GoodsBean>& lines);
// Sum of commodityCost x number over the settle list (absent values count
// as 0), each product and the sum exact in decimal.
double purchaseTotal(const std::vector<GoodsBean>& lines);

}  // namespace StockInLines
