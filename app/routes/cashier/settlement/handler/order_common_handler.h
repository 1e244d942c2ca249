#pragma once
// Texts and conversions of in-store orders: for the settlement's receipts
// and returns, and for the order tab's list, details, return page and
// reprints. Stateless; every text is looked up in the current language.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/goods_model.h"
#include "models/order_model.h"

class OrderCommonHandler
{
public:
    // The translated text of an order's pay way. `paySoft` names the mobile
    // channel of pay way 2; `isOrderSettle` is set by the receipts of a
    // settlement, where a mobile payment without channel reads plainly "mobile".
    static QString getPayWay(std::optional<int64_t> payWay, std::optional<int64_t> paySoft = std::nullopt,
                             bool isOrderSettle = false);
    // The text of an order list's type (OrderListType); the empty text for any
    // other code.
    static QString getOrderType(int64_t orderType);
    // Paid or refunded (isPay 1), unpaid or not refunded (0); empty for other values.
    static QString getOrderStatus(bool isRefundOrder, std::optional<int64_t> isPay);
    // The price kind of an order line: promotion, member, bargained, gift.
    static QString getDiscountTypeString(std::optional<int64_t> discountType);
    // "name x qty (amount元)  " per add-on line; none for no or an empty list.
    // An add-on returned before shows its returned quantity and amount.
    static std::optional<QString> formatChargingRelationGoodsString(
        const std::optional<std::vector<OrderInfoGoodsBean>>& addOns);
};

class OrderInfoConvert
{
public:
    // One returned line of the refund request from a goods line of the settlement.
    static RefundDetailsEntity convertGoodsBean2RefundDetailsEntity(const GoodsBean& line);
    // The cart line of an order line chosen for return; the caller sets its sumPrice.
    static GoodsBean convertOrderInfoGoodsBean2GoodsBean(const OrderInfoGoodsBean& line);
    // The sign-bill answer as an order; none when it has no head or no lines.
    static std::optional<OrderDetailBean> convertOrderDetailVO2OrderDetailBean(const OrderDetailVO& vo);
};
