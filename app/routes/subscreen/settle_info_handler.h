// What the customer display's panels and main page share: whether a cart
// message counts as empty, and the name and picture of a pay way.
#ifndef ZARVEK_SETTLE_INFO_HANDLER_H
#define ZARVEK_SETTLE_INFO_HANDLER_H

#include "models/cashier_model.h"

#include <QString>

#include <cstdint>
#include <optional>

class SettleInfoHandler
{
public:
    // Empty when absent, or when it has no goods lines, member phone, table
    // number, number plate or shopping guide.
    static bool checkShopCartOrderInfoEmpty(const std::optional<ShopCartOrderInfoMessage>& message);
    static bool checkShopCartOrderInfoEmpty(const ShopCartOrderInfoMessage* message);
    // The pay way's name in the current language; "" outside 1 to 5.
    static QString getSettlePayWayName(std::optional<int64_t> payType);
    // The pay way's picture asset; "" outside 1 to 5.
    static QString getSettlePayWayImage(std::optional<int64_t> payType);
    // "¥" and the amount with 2 decimals ("¥0.00" when absent).
    static QString formatAmount(std::optional<double> amount);
    // A goods line's quantity: 3 decimals for weighed goods, else 2; "0" when absent.
    static QString formatCount(const SettleOrderGoodsInfo& goods);
};

#endif
