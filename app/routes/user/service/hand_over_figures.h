#pragma once
// The shift figures as the work bench shows them and as the hand-over ticket
// prints them. Amounts are exact decimals with two places; on the page a
// missing amount reads 0.00 and a missing count 0, on the ticket a missing
// amount stays empty and a missing count reads "0". Differences count a
// missing figure as 0.

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

#include "enums/enum_util.h"
#include "enums/settle_enum.h"
#include "models/record_fields.h"
#include "models/shop_model.h"
#include "models/ticket_print_param.h"

// One payment figure of the shift: the mode it belongs to, its label and its
// field of the back end's hand-over record.
struct HandOverPayRow
{
    PaymentMode mode;
    const char* labelKey;
    JReal HandOverInfoModel::*amount;
};

// The shift's payment figures, in the work bench's order; mobile payments
// split by channel. Each mode's figures are named fields of the record, so a
// new mode needs its rows here: the check below fails the build without them.
inline constexpr std::array<HandOverPayRow, 9> kHandOverPayRows = {{
    {PaymentMode::cash, "str_xianjinzhifu", &HandOverInfoModel::cashPayAmount},
    {PaymentMode::storedValue, "str_chuzhizhifu", &HandOverInfoModel::balancePayAmount},
    {PaymentMode::signBill, "str_qiandanzhifu", &HandOverInfoModel::creditPayAmount},
    {PaymentMode::card, "str_shuakazhifu", &HandOverInfoModel::cardPayAmount},
    {PaymentMode::mobile, "str_shoujizhifuwx", &HandOverInfoModel::phoneWeChatPayAmount},
    {PaymentMode::mobile, "str_sjzfzfb", &HandOverInfoModel::phoneAliPayAmount},
    {PaymentMode::mobile, "str_shoujizhifugr", &HandOverInfoModel::personalAmount},
    {PaymentMode::mobile, "str_slzfwx", &HandOverInfoModel::facePayAmount},
    {PaymentMode::mobile, "str_shualianzhifuzfb", &HandOverInfoModel::faceAliPayAmount},
}};

// Every payment mode has at least one figure.
template <std::size_t N>
constexpr bool handOverCoversEveryPaymentMode(const std::array<HandOverPayRow, N>& rows)
{
    for (const PaymentMode mode : EnumUtil<PaymentMode>::values()) {
        bool found = false;
        for (const HandOverPayRow& row : rows) found = found || row.mode == mode;
        if (!found) return false;
    }
    return true;
}
static_assert(handOverCoversEveryPaymentMode(kHandOverPayRows),
              "every PaymentMode needs its figures in kHandOverPayRows");

namespace HandOverFigures {

// An amount on the page: two decimals, 0.00 when missing.
QString amountText(const JReal& amount);
// A count on the page: 0 when missing.
QString countText(const JInt& count);

// What the shift took in: sales collected plus recharges paid.
QString takingsText(const std::optional<HandOverInfoModel>& figures);
// The discount on recharges: their face value less what was paid for them.
QString rechargeDiscountText(const std::optional<HandOverInfoModel>& figures);

// The hand-over ticket of the figures, for the shop and cashier named, handed
// over at `handOverTimeMs` (epoch milliseconds, shown in local time).
HandOverTicketPrintParam ticketParam(const HandOverInfoModel& figures, const std::optional<QString>& shopName,
                                     const std::optional<QString>& cashierName, qint64 handOverTimeMs);

}  // namespace HandOverFigures
