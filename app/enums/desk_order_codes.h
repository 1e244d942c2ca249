#pragma once
// The codes of a table order: how a table stands with others (a table's
// `isRelation`), the state of a dish and of its batch (`orderStatus`,
// `isDelete`; the retail cart's lines keep theirs in `orderStatus` too) and a
// dish's change (`updateType`). Every comparison with one
// of these codes reads this file; why a table's next ticket prints
// (`handleType`) is a ticket kind (ticket_kind_codes.h).

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace DeskRelation {
inline constexpr int64_t single = 0;
inline constexpr int64_t linked = 1;      // a member of a linked group
inline constexpr int64_t mergedAway = 2;  // merged into another table
inline constexpr int64_t mergeHost = 3;   // other tables merged into it
}  // namespace DeskRelation

// The tables whose order a tap on a table opens.
enum class DeskOrderTables { none, itself, linkedGroup, merged };

struct DeskRelationRow
{
    int64_t code;
    bool undoable;           // the table operation undoes the link or the merge
    bool linkBlocked;        // the table may not be linked again
    bool mergeBlocked;       // the table may not be merged again
    int64_t deskType;        // the settlement's `deskType`; 0: none sent
    DeskOrderTables orders;  // what a tap on the table opens
};

// A single table may be linked or merged by its status (see DeskStatus).
inline constexpr std::array<DeskRelationRow, 4> kDeskRelations = {{
    {DeskRelation::single, false, false, false, 1, DeskOrderTables::itself},
    {DeskRelation::linked, true, false, true, 2, DeskOrderTables::linkedGroup},
    {DeskRelation::mergedAway, false, true, true, 3, DeskOrderTables::merged},
    {DeskRelation::mergeHost, true, false, true, 0, DeskOrderTables::merged},
}};

namespace DeskRelations {

// The row of a relation; none for an unknown or absent one.
constexpr const DeskRelationRow* row(std::optional<int64_t> code)
{
    return codeRow(kDeskRelations, code);
}

constexpr bool undoable(std::optional<int64_t> code)
{
    return row(code) && row(code)->undoable;
}

// A table without a relation opens nothing.
constexpr DeskOrderTables orders(std::optional<int64_t> code)
{
    return row(code) ? row(code)->orders : DeskOrderTables::none;
}

}  // namespace DeskRelations

// The state of a dish (`orderStatus`) and of the batch it belongs to
// (`isDelete`); an absent state is not sent.
namespace DeskDishState {
inline constexpr int64_t notSent = -1;
inline constexpr int64_t sent = 0;
inline constexpr int64_t checkedOut = 1;
}  // namespace DeskDishState

// The state of a retail cart's line (`orderStatus` outside a table): a line
// rung up at the till, and one already checked out, which cannot be edited.
namespace RetailLineState {
inline constexpr int64_t rungUp = 1;
inline constexpr int64_t checkedOut = 3;
}  // namespace RetailLineState

struct DeskDishStateRow
{
    int64_t code;
    const char* textKey;       // a batch's title
    const char* relationMark;  // a dish's mark in a linked group
};

inline constexpr std::array<DeskDishStateRow, 3> kDeskDishStates = {{
    {DeskDishState::notSent, "str_weixiadan", "images/icon_relation_table_no_order.png"},
    {DeskDishState::sent, "str_yixiadan", "images/icon_relation_table_has_order.png"},
    {DeskDishState::checkedOut, "str_yijiezhang", "images/icon_relation_table_has_check_out.png"},
}};

namespace DeskDishStates {

// The row of a state; an absent or unknown state reads as not sent.
constexpr const DeskDishStateRow& row(std::optional<int64_t> code)
{
    const DeskDishStateRow* entry = codeRow(kDeskDishStates, code);
    return entry ? *entry : kDeskDishStates[0];
}

}  // namespace DeskDishStates

// A dish's change (`updateType`).
namespace DishUpdateType {
inline constexpr int64_t asMade = 1;
inline constexpr int64_t returned = 3;
}  // namespace DishUpdateType
