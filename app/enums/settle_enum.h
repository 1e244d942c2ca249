#pragma once
// The two enumerations of a settlement and their code tables. They travel only
// inside the station, by value name ("cashier", "storedValue", ...).

#include "enums/enum_util.h"
#include "enums/order_codes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// What one settlement does.
ZARVEK_NAMED_ENUM(OrderType, cashier, refundByGoods, refundByOrder, memberRecharge, purchaseTimesCard,
                  consumeTimesCard);

// How a settlement is paid. A new mode needs its row in kPaymentModes below
// (and in the handler factory's table): the build fails until it has them.
ZARVEK_NAMED_ENUM(PaymentMode, cash, mobile, storedValue, card, signBill);

// The pay ways of an order as the back end records them (an order's `payWay`,
// the returned order's pay way of a return); what each means to a return is
// its row in kPayWays (pay_way_codes.h).
namespace PayWay {
inline constexpr int64_t none = 0;  // the order request of a sign-bill payment
inline constexpr int64_t cash = 1;
inline constexpr int64_t mobile = 2;  // its channel in `paySoft` (MobilePaySoft)
inline constexpr int64_t storedValue = 3;
inline constexpr int64_t card = 4;
inline constexpr int64_t signBill = 5;
inline constexpr int64_t faceWeChat = 9;
inline constexpr int64_t weChat = 10;
inline constexpr int64_t storedValueOther = 11;
inline constexpr int64_t faceAlipay = 12;
}  // namespace PayWay

// How a mode takes the money.
enum class PaymentFlow {
    oneRequest,       // the order request pays (cash, stored value)
    collectedOnPage,  // the order is made, then a page collects the money (mobile, card)
    ownPage,          // a page of its own makes the order (sign bill)
};

// Everything the settlement, the receipt and the customer display need of a mode.
struct PaymentModeRow
{
    PaymentMode mode;
    int64_t payWay;            // `payWay` of the order request
    int64_t subScreenPayType;  // `payType` of the customer display's settlement message
    PaymentFlow flow;
    bool givesChange;           // takes what the customer hands over and gives change
    bool opensDrawer;           // the receipt opens the cash drawer
    bool refundsOriginalWay;    // a return in this mode goes back the way the order was paid (`refundType` 1)
    const char* textKey;        // its name on the settlement's mode menu
    const char* ticketTextKey;  // its name on the receipt and the customer display
};

// One row per mode, in the enumeration's order.
inline constexpr std::array<PaymentModeRow, 5> kPaymentModes = {{
    {PaymentMode::cash, PayWay::cash, 1, PaymentFlow::oneRequest, true, true, false, "str_xianjinzhifu",
     "str_xianjinzhifu"},
    {PaymentMode::mobile, PayWay::mobile, 2, PaymentFlow::collectedOnPage, false, false, true, "str_shoujizhifu",
     "str_shoujizhifu"},
    {PaymentMode::storedValue, PayWay::storedValue, 3, PaymentFlow::oneRequest, false, false, true, "str_chuzhizhifu",
     "str_chuzhizhifu"},
    {PaymentMode::card, PayWay::card, 5, PaymentFlow::collectedOnPage, false, false, false, "str_shuakazhifu",
     "str_shuakazhifu"},
    {PaymentMode::signBill, PayWay::signBill, 4, PaymentFlow::ownPage, false, false, false, "str_qiandan",
     "str_qiandanzhifu"},
}};

// Every mode has its row, at its own index, and no two share a code.
template <std::size_t N>
constexpr bool coversEveryPaymentMode(const std::array<PaymentModeRow, N>& rows)
{
    if (N != EnumUtil<PaymentMode>::count) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].mode != static_cast<PaymentMode>(i) || !rows[i].textKey || !rows[i].ticketTextKey) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (rows[j].payWay == rows[i].payWay || rows[j].subScreenPayType == rows[i].subScreenPayType) return false;
    }
    return true;
}
static_assert(coversEveryPaymentMode(kPaymentModes), "every PaymentMode needs its row in kPaymentModes");

constexpr const PaymentModeRow& paymentModeRow(PaymentMode mode)
{
    return kPaymentModes[static_cast<std::size_t>(mode)];
}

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
    case OrderType::cashier: return OrderRecordType::sale;
    case OrderType::memberRecharge: return OrderRecordType::memberRecharge;
    case OrderType::purchaseTimesCard: return OrderRecordType::timesCardPurchase;
    case OrderType::consumeTimesCard: return OrderRecordType::timesCardUse;
    default: return std::nullopt;
    }
}

// `payWay` of the order request; 0 without a mode.
constexpr int64_t payWay(std::optional<PaymentMode> mode)
{
    return mode ? paymentModeRow(*mode).payWay : PayWay::none;
}

// `payType` of the settlement message to the customer display (another numbering than payWay).
constexpr int64_t subScreenPayType(PaymentMode mode)
{
    return paymentModeRow(mode).subScreenPayType;
}

// The mode of a customer display's `payType`; none for an unknown one.
constexpr const PaymentModeRow* modeOfSubScreenPayType(std::optional<int64_t> payType)
{
    if (!payType) return nullptr;
    for (const PaymentModeRow& row : kPaymentModes)
        if (row.subScreenPayType == *payType) return &row;
    return nullptr;
}

}  // namespace SettleCodes
