#pragma once
// The kind of a restaurant ticket: the `type` of the kitchen and front tickets,
// and a table's `handleType`, the kind of the tickets its next step prints.
// Every comparison with one of these codes reads this table.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace TicketKind {
inline constexpr int64_t firstOrder = 1;
inline constexpr int64_t addedDishes = 2;
inline constexpr int64_t returnedDishes = 3;
inline constexpr int64_t cancelledOrder = 4;
inline constexpr int64_t tableTransfer = 5;
inline constexpr int64_t checkout = 6;
inline constexpr int64_t modified = 7;
inline constexpr int64_t preBill = 8;
}  // namespace TicketKind

struct TicketKindRow
{
    int64_t code;
    const char* kitchenTitleKey;  // the kitchen ticket's title; null: none
    const char* frontTextKey;     // the front ticket's kind line
    bool sentDishes;              // prints the table's sent dishes, not the dishes the step concerned
    bool withReason;              // prints the reason of the return or the cancellation
    bool changedLines;            // marks each line as before or after the change
    bool amounts;                 // the front ticket prints the amounts due
};

inline constexpr std::array<TicketKindRow, 8> kRestaurantTicketKinds = {{
    {TicketKind::firstOrder, "str_diandan", "str_diandan", false, false, false, false},
    {TicketKind::addedDishes, "str_jiadan", "str_jiadan", false, false, false, false},
    {TicketKind::returnedDishes, "str_tuidan", "str_tuicai", false, true, false, false},
    {TicketKind::cancelledOrder, "str_chedan", "str_chedan", true, true, false, false},
    {TicketKind::tableTransfer, "str_zhuantai", "str_zhuantai", true, false, false, false},
    {TicketKind::checkout, "str_jiezhangdan", "str_jiezhangdan", false, false, false, false},
    {TicketKind::modified, "str_gaidan", "str_gaidan", false, false, true, false},
    {TicketKind::preBill, nullptr, "str_yujiezhang", true, false, false, true},
}};

namespace TicketKinds {

// The row of a kind; none for an unknown or absent one.
constexpr const TicketKindRow* row(std::optional<int64_t> code)
{
    return codeRow(kRestaurantTicketKinds, code);
}

constexpr bool sentDishes(std::optional<int64_t> code)
{
    return row(code) && row(code)->sentDishes;
}

constexpr bool withReason(std::optional<int64_t> code)
{
    return row(code) && row(code)->withReason;
}

constexpr bool changedLines(std::optional<int64_t> code)
{
    return row(code) && row(code)->changedLines;
}

constexpr bool amounts(std::optional<int64_t> code)
{
    return row(code) && row(code)->amounts;
}

}  // namespace TicketKinds
