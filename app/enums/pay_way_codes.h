#pragma once
// The pay ways of an order as the back end records them (an order's `payWay`,
// the returned order's pay way of a return), one row each: the text naming it,
// the mode a return of such an order starts in and is limited to, the
// `paySoft` that return sends and the text of a return paid back that way.
// Every comparison with a pay-way code reads this table. The codes (`PayWay`)
// are declared with the payment modes (settle_enum.h), whose rows name them.

#include "enums/settle_enum.h"

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The channel of a mobile payment (`paySoft` with pay way 2); absent: the
// shop's personal pay code.
namespace MobilePaySoft {
inline constexpr int64_t weChat = 0;
inline constexpr int64_t alipay = 1;
}  // namespace MobilePaySoft

// What the customer display lays over the settlement while a mobile payment
// waits (`mobilePayType` of the display's settlement message), one row each.
enum class DisplayMobilePay {
    customerCode,  // the customer shows the pay code of the phone to the scanner
    officialCode,  // the customer scans the order's official pay code
    shopCodes,     // the customer scans the shop's own WeChat and Alipay codes
};

struct DisplayMobilePayRow
{
    int64_t code;
    DisplayMobilePay shows;
};

inline constexpr std::array<DisplayMobilePayRow, 3> kDisplayMobilePays = {{
    {1, DisplayMobilePay::customerCode},
    {2, DisplayMobilePay::officialCode},
    {3, DisplayMobilePay::shopCodes},
}};

namespace DisplayMobilePays {

// The row of a message's `mobilePayType`; none for an unknown or absent one.
constexpr const DisplayMobilePayRow* row(std::optional<int64_t> code)
{
    return codeRow(kDisplayMobilePays, code);
}

// The `mobilePayType` that asks the display to show this.
constexpr int64_t code(DisplayMobilePay shows)
{
    for (const DisplayMobilePayRow& entry : kDisplayMobilePays)
        if (entry.shows == shows) return entry.code;
    return 0;
}

}  // namespace DisplayMobilePays

// `refundType` of a return.
namespace RefundType {
inline constexpr int64_t originalWay = 1;
inline constexpr int64_t cash = 2;
}  // namespace RefundType

struct PayWayRow
{
    int64_t code;
    const char* textKey;        // the pay way's name; nullptr: none
    PaymentMode refundMode;     // a return by order starts in it; cash is always allowed besides
    int64_t refundPaySoft;      // `paySoft` of a return by order: 0 mobile, 1 stored value, -1 any other
    const char* refundTextKey;  // a return paid back the original way; nullptr: the plain refund text
};

inline constexpr std::array<PayWayRow, 9> kPayWays = {{
    {PayWay::cash, "str_xianjinzhifu", PaymentMode::cash, -1, nullptr},
    {PayWay::mobile, "str_shoujizhifu", PaymentMode::mobile, 0, "str_tkfsthdasjzfgr"},
    {PayWay::storedValue, "str_chuzhizhifu", PaymentMode::storedValue, 1, "str_tkfsczzf"},
    {PayWay::card, "str_shuakazhifu", PaymentMode::cash, -1, nullptr},
    {PayWay::signBill, "str_qiandanzhifu", PaymentMode::cash, -1, nullptr},
    {PayWay::faceWeChat, "str_slzfwx", PaymentMode::mobile, 0, "str_tkfssjzfwx"},
    {PayWay::weChat, nullptr, PaymentMode::mobile, 0, "str_tkfssjzfwx"},
    {PayWay::storedValueOther, nullptr, PaymentMode::storedValue, 1, "str_tkfsczzf"},
    // Not a mobile payment to the back end's refund, though the return goes back by mobile.
    {PayWay::faceAlipay, "str_slzfzfb", PaymentMode::mobile, -1, "str_tkfssjzfzfb"},
}};

// The text of a return whose money went back in cash, or another way the table names no text for.
inline constexpr const char* kPlainRefundTextKey = "str_tkfssjzf";

namespace PayWays {

// The row of a code; none for an unknown or absent code.
constexpr const PayWayRow* row(std::optional<int64_t> code)
{
    return codeRow(kPayWays, code);
}

// The mode a return of an order paid this way starts in: cash for any code the table does not know.
constexpr PaymentMode refundMode(std::optional<int64_t> code)
{
    const PayWayRow* entry = row(code);
    return entry ? entry->refundMode : PaymentMode::cash;
}

// The return goes back the way the order was paid (`refundType` 1).
constexpr bool refundsOriginalWay(std::optional<int64_t> code)
{
    return refundMode(code) != PaymentMode::cash;
}

constexpr int64_t refundPaySoft(std::optional<int64_t> code)
{
    const PayWayRow* entry = row(code);
    return entry ? entry->refundPaySoft : -1;
}

// The text of a return order: the way it went back when `refundType` is 1.
constexpr const char* refundTextKey(std::optional<int64_t> code, std::optional<int64_t> refundType)
{
    const PayWayRow* entry = refundType == RefundType::originalWay ? row(code) : nullptr;
    return entry && entry->refundTextKey ? entry->refundTextKey : kPlainRefundTextKey;
}

}  // namespace PayWays

// A settlement's mode and the pay way it records name the money the same way.
// (The rows are walked here, not found by `PayWays::row`: GCC cannot test a
// row's address against null in a constant expression under -fsanitize=undefined.)
constexpr bool paymentModesNamedAsTheirPayWays()
{
    for (const PaymentModeRow& mode : kPaymentModes) {
        bool named = false;
        for (const PayWayRow& way : kPayWays)
            if (way.code == mode.payWay)
                named = way.textKey && std::string_view(way.textKey) == std::string_view(mode.ticketTextKey);
        if (!named) return false;
    }
    return true;
}
static_assert(paymentModesNamedAsTheirPayWays(), "a payment mode's ticket text differs from its pay way's");
