#pragma once
// The two enumerations of a settlement and their code tables. They travel only
// inside the station, by value name ("cashier", "storedValue", ...).

#include "enums/enum_util.h"

#include <cstdint>
#include <optional>

// What one settlement does.
ZARVEK_NAMED_ENUM(OrderType, cashier, refundByGoods, refundByOrder, memberRecharge, purchaseTimesCard,
                  consumeTimesCard);

// How a settlement is paid.
ZARVEK_NAMED_ENUM(PaymentMode, cash, mobile, storedValue, card, signBill);

namespace SettleCodes {

// A return goes to the refund request; everything else to the order request.
constexpr bool isRefund(OrderType type)
{
    return type == OrderType::refundByGoods || type == OrderType::refundByOrder;
}

// `orderType` of the order request; none for returns.
constexpr std::optional<int64_t> orderRequestType(OrderType type)
{
    switch (type) {
    case OrderType::cashier: return 1;
    case OrderType::memberRecharge: return 2;
    case OrderType::purchaseTimesCard: return 9;
    case OrderType::consumeTimesCard: return 10;
    default: return std::nullopt;
    }
}

// `payWay` of the order request: 1 cash, 2 mobile, 3 stored value, 4 card, 5 sign bill; 0 without a mode.
constexpr int64_t payWay(std::optional<PaymentMode> mode)
{
    return mode ? static_cast<int64_t>(*mode) + 1 : 0;
}

// `payType` of the settlement message to the customer display: card and sign bill
// are swapped against payWay (4 sign bill, 5 card).
constexpr int64_t subScreenPayType(PaymentMode mode)
{
    switch (mode) {
    case PaymentMode::card: return 5;
    case PaymentMode::signBill: return 4;
    default: return payWay(mode);
    }
}

} // namespace SettleCodes
