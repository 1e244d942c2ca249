#pragma once
// The statuses of a restaurant table (a table's `status`), one row each with
// its text, the picture of its tile and the corner button it offers; and the
// statuses the board and the table selector write to change one. Every
// comparison with a table status reads this table.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

namespace DeskStatus {
inline constexpr int64_t free = 1;
inline constexpr int64_t opened = 2;  // guests seated, nothing ordered yet
inline constexpr int64_t ordered = 3;
inline constexpr int64_t checkedOut = 4;  // paid, not yet cleared
inline constexpr int64_t closed = 5;      // paid, shown as checked out
// Written only, to change tables.
inline constexpr int64_t link = 8;
inline constexpr int64_t merge = 9;
inline constexpr int64_t undoLink = 11;
inline constexpr int64_t group = 10;  // a linked group's tables, each with its own status
}  // namespace DeskStatus

// What the cashier may do from a table's tile in a status.
enum class DeskCornerAction { none, cancelOrder, clearTable };

struct DeskStatusRow
{
    int64_t code;
    const char* textKey;
    const char* background;  // the tile's picture
    DeskCornerAction corner;
    bool seated;  // guests at the table, their order open
};

inline constexpr std::array<DeskStatusRow, 5> kDeskStatuses = {{
    {DeskStatus::free, "str_kongxian", "images/icon_table_status_bg_free.png", DeskCornerAction::none, false},
    {DeskStatus::opened, "str_weixiadan", "images/icon_table_status_bg_un_place_order.png",
     DeskCornerAction::cancelOrder, true},
    {DeskStatus::ordered, "str_yixiadan", "images/icon_table_status_bg_place_order.png", DeskCornerAction::none, true},
    {DeskStatus::checkedOut, "str_yijiezhang", "images/icon_table_status_bg_check_out.png",
     DeskCornerAction::clearTable, false},
    {DeskStatus::closed, "str_yijiezhang", "images/icon_table_status_bg_wjq.png", DeskCornerAction::none, false},
}};

namespace DeskStatuses {

// The row of a status; none for an unknown or absent one.
constexpr const DeskStatusRow* row(std::optional<int64_t> code)
{
    return codeRow(kDeskStatuses, code);
}

// The picture of a tile in no known status.
inline constexpr const char* kUnknownBackground = "images/icon_table_status_bg_wjq.png";

constexpr const char* textKey(std::optional<int64_t> code)
{
    return row(code) ? row(code)->textKey : "";
}
constexpr const char* background(std::optional<int64_t> code)
{
    return row(code) ? row(code)->background : kUnknownBackground;
}
constexpr DeskCornerAction corner(std::optional<int64_t> code)
{
    return row(code) ? row(code)->corner : DeskCornerAction::none;
}
constexpr bool seated(std::optional<int64_t> code)
{
    return row(code) && row(code)->seated;
}

}  // namespace DeskStatuses
