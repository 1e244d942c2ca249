#pragma once
// Texts and conversions of in-store orders for the settlement's receipts and
// returns.

#include <QString>

#include <cstdint>
#include <optional>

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
};

class OrderInfoConvert
{
public:
    // One returned line of the refund request from a goods line of the settlement.
    static RefundDetailsEntity convertGoodsBean2RefundDetailsEntity(const GoodsBean& line);
};
