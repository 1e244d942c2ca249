#pragma once
// Shared computations on take-out orders: status and pay-way texts, the
// count-down text, the test for refund orders, the grouping of add-on lines
// under their main lines, the add-on text and goods discount, and a goods line
// as a cart line for the cash refund.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/goods_model.h"
#include "models/take_out_model.h"

class TakeOutOrderCommonHandler
{
public:
    // The details page's status text; empty for codes without one (0, 9, ...).
    static QString getOrderStatus(std::optional<int64_t> status);
    // The pay way of a take-out order's `paySoft` (TakeOutPaySoft); empty for anything else.
    static QString getTakeOutPayWay(std::optional<int64_t> paySoft);
    // "<caption> hh:mm:ss"; hours may have more than two digits.
    static QString getOrderTimerStr(const QString& caption, int64_t milliseconds);
    // A refund status (6, 7, 8) of an order that names its original order.
    static bool isRefundOrder(std::optional<int64_t> status, const std::optional<std::string>& originalOrderNo);
    // The printable lines: every line but the add-on lines, in the order's
    // order, each main line with its add-on lines in `charging` (set on the
    // order's own main lines too). None for no order, empty without lines.
    static std::optional<std::vector<TakeOutCommodityVOS>> filterOrderGoodsList(TakeOutOrderDetailModel* order);
    // "namexcount (amount元)  " per add-on line; none for none or no lines.
    static std::optional<QString> formatChargingRelationGoodsString(
        const std::optional<std::vector<TakeOutCommodityVOS>>& addOns);
    // The sum over all lines of (totalPrice - price) x count; 0 without lines.
    static double computeGoodsDiscountAmount(const TakeOutOrderDetailModel* order);
    // The line as a cart line of the cash refund.
    static GoodsBean convertOrderInfoGoodsBean2GoodsBean(const TakeOutCommodityVOS& line);

    // The relation records a main line names in `sunId`, each with its
    // `addMaterialId` set to the text of its `id`; empty for no `sunId`.
    static std::vector<ChargingRelationItem> relationsOf(const TakeOutCommodityVOS& line);
    // A count as printed: rounded half away from zero to a whole number.
    static QString wholeCount(double count);
    // A line's quantity as shown and printed: a weighed line's weight with up
    // to three decimals, trailing zeros cut (1.235, 0.5, 2); the pieces of
    // any other line as a whole number.
    static QString countText(const TakeOutCommodityVOS& line);
    static bool isWeighed(const TakeOutCommodityVOS& line);
};
