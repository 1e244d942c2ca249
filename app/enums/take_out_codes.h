#pragma once
// The statuses of a take-out order (`status` of the order and of the order
// list query), one row each with its text, its colour and what may be done with
// an order in it; and the pay ways of a take-out order (its `paySoft`). Every
// comparison with a take-out status reads this table.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace TakeOutStatus {
inline constexpr int64_t all = 0;  // the list filter: any status
inline constexpr int64_t awaitingPayment = 1;
inline constexpr int64_t awaitingAcceptance = 2;
inline constexpr int64_t notAcceptedInTime = 3;
inline constexpr int64_t refusedByShop = 4;
inline constexpr int64_t done = 5;
inline constexpr int64_t refunding = 6;
inline constexpr int64_t refunded = 7;
inline constexpr int64_t refundFailed = 8;
inline constexpr int64_t awaitingPickUp = 10;
}  // namespace TakeOutStatus

// The colour of a status text.
enum class TakeOutStatusTone { plain, pending, closed, done };

struct TakeOutStatusRow
{
    int64_t code;
    const char* textKey;
    TakeOutStatusTone tone;
    bool accepting;   // the shop accepts or refuses it
    bool refundable;  // its goods may be refunded
    bool printable;   // its tickets may be printed again
    bool refund;      // a refund order, with the order it returns
    bool pickUp;      // the customer fetches it at the shop
};

inline constexpr std::array<TakeOutStatusRow, 9> kTakeOutStatuses = {{
    {TakeOutStatus::awaitingPayment, "str_daifukuan", TakeOutStatusTone::plain, false, false, false, false, false},
    {TakeOutStatus::awaitingAcceptance, "str_daijiedan", TakeOutStatusTone::pending, true, false, false, false, false},
    {TakeOutStatus::notAcceptedInTime, "str_cswjd", TakeOutStatusTone::closed, false, false, false, false, false},
    {TakeOutStatus::refusedByShop, "str_shangjiajudan", TakeOutStatusTone::closed, false, false, true, false, false},
    {TakeOutStatus::done, "str_yiwancheng", TakeOutStatusTone::done, false, true, true, false, false},
    {TakeOutStatus::refunding, "str_tuikuanzhong", TakeOutStatusTone::pending, false, false, true, true, false},
    {TakeOutStatus::refunded, "str_tuikuanchenggong", TakeOutStatusTone::closed, false, false, true, true, false},
    {TakeOutStatus::refundFailed, "str_tuikuanshibai", TakeOutStatusTone::closed, false, false, false, true, false},
    {TakeOutStatus::awaitingPickUp, "str_daiquhuo", TakeOutStatusTone::pending, false, true, true, false, true},
}};

namespace TakeOutStatuses {

// The row of a status; none for an unknown or absent one.
constexpr const TakeOutStatusRow* row(std::optional<int64_t> code)
{
    return codeRow(kTakeOutStatuses, code);
}

constexpr bool accepting(std::optional<int64_t> code)
{
    return row(code) && row(code)->accepting;
}
constexpr bool refundable(std::optional<int64_t> code)
{
    return row(code) && row(code)->refundable;
}
constexpr bool printable(std::optional<int64_t> code)
{
    return row(code) && row(code)->printable;
}
constexpr bool refund(std::optional<int64_t> code)
{
    return row(code) && row(code)->refund;
}
constexpr bool pickUp(std::optional<int64_t> code)
{
    return row(code) && row(code)->pickUp;
}
constexpr TakeOutStatusTone tone(std::optional<int64_t> code)
{
    return row(code) ? row(code)->tone : TakeOutStatusTone::plain;
}

}  // namespace TakeOutStatuses

// The pay way of a take-out order (`paySoft`, its own codes), with its text.
namespace TakeOutPaySoft {
inline constexpr int64_t cash = -1;
inline constexpr int64_t weChat = 0;
inline constexpr int64_t storedValue = 1;
}  // namespace TakeOutPaySoft

struct TakeOutPaySoftRow
{
    int64_t code;
    const char* textKey;
};

inline constexpr std::array<TakeOutPaySoftRow, 3> kTakeOutPaySofts = {{
    {TakeOutPaySoft::weChat, "str_weixinzhifu"},
    {TakeOutPaySoft::storedValue, "str_yuezhifu"},
    {TakeOutPaySoft::cash, "str_xianjinzhifu"},
}};
