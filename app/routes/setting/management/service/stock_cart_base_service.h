#pragma once
// The lines of the stock cart and what is read from them: the goods to stock
// in (main lines, newest first, each with its add-on lines), the count of
// distinct goods, the total quantity and the total cost, and the stock-in
// order made from them. Unlike a sales cart it never merges, edits or removes
// a single line for the cashier: lines come in one by one and leave together.
//
// The figures are kept as lines come and go, exact in decimal, so that reading
// them costs the same in a cart of 500 lines as in one of 5.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <map>
#include <vector>

#include "models/goods_management_model.h"
#include "models/goods_model.h"
#include "routes/cashier/common/cart/shop_cart.h"
#include "models/amount.h"

class StockCartBaseService
{
public:
    // The main lines, newest first, with their keys and change events.
    const ShopCart& lines() const { return m_lines; }
    ShopCart::Lines goodsLines() const { return m_lines.lines(); }

    // All main lines in display order, then the add-on lines of each main
    // line, main line by main line; copies.
    std::vector<GoodsBean> findSettleGoodsList() const;
    bool isEmpty() const { return m_lines.empty(); }
    // The number of main lines.
    int lineCount() const { return int(m_lines.size()); }
    // Distinct goods ids among the main lines.
    int getGoodsType() const { return int(m_goodsIds.size()); }
    // Quantities of the main and add-on lines (an absent one counts 0).
    Amount getGoodsNumber() const { return m_goodsNumber; }
    // Cost x quantity over the main and add-on lines (absent values count 0).
    // Kept as the last computed total unless the cart is empty.
    Amount getTotalBuyAmount();
    // The total kept by the last getTotalBuyAmount with lines; none before.
    const std::optional<Amount>& lastTotalBuyAmount() const { return m_lastTotalBuyAmount; }

    // The stock-in order of `lines` (a settle list), with the dialog's status
    // (1 saved, 2 approved) and remark, and the last computed total cost.
    StockMakeOrderParam createStockParam(const std::vector<GoodsBean>& lines, int status, const QString& remark) const;

    // cost x quantity of one line without its add-on lines, exact.
    static Amount lineCost(const GoodsBean& line);

protected:
    // Adds the line where its operationTime puts it (newest first) and answers its key.
    CartLineKey insertLine(GoodsBean line);
    // Orders the main lines by operationTime, largest first (lines of the same
    // time keep their order).
    void sortLines();
    // Takes these lines out (keys no longer in the cart are skipped).
    void removeLines(const std::vector<CartLineKey>& keys);
    void clearLines();

    ShopCart m_lines;

private:
    struct Figures
    {
        Amount number;
        Amount cost;
    };
    static Figures figuresOf(const GoodsBean& line);
    void forget(const GoodsBean& line);

    Amount m_goodsNumber;
    Amount m_totalCost;
    std::map<std::optional<int64_t>, int> m_goodsIds;  // goods id (none counts as one) -> its main lines
    std::optional<Amount> m_lastTotalBuyAmount;
};
