#pragma once
// The back-end calls of the table board and the table selector: the shop's
// areas, pages of its tables, a table's state and diners, clearing a table's
// pre-orders, moving an order to another table, merging or linking tables and
// undoing a link. Each fails with HttpError (or a reading error for an answer
// of the wrong shape).
//
// The flows that chain them (open, cancel and turn a table; the tables of a
// merge or a linked group) are single coroutines here too, so that the board
// and the selector take the same steps.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "enums/desk_status_codes.h"
#include "models/common_bean.h"

class RestaurantTableService
{
public:
    static constexpr int kBoardPageSize = 20;
    static constexpr int kGroupPageSize = 40;
    static constexpr int kAllTablesPageSize = 9999;

    // Table states the board and the selector write.
    static constexpr int kStatusFree = int(DeskStatus::free);
    static constexpr int kStatusOpened = int(DeskStatus::opened);
    static constexpr int kStatusLink = int(DeskStatus::link);
    static constexpr int kStatusMerge = int(DeskStatus::merge);
    static constexpr int kStatusUndoLink = int(DeskStatus::undoLink);

    // ---- single calls ---------------------------------------------------------

    // The shop's areas in the order of the answer (none for an empty answer).
    static QCoro::Task<std::vector<DeskCategoryModel>> areas();
    // One page of tables.
    static QCoro::Task<PageModel> tablePage(QueryDeskListParam query);
    // PATCH editStatus {id, status, dinersNum}.
    static QCoro::Task<> editStatus(int64_t tableId, int status, std::optional<int64_t> dinersNum);
    // Deletes every pre-order of the table.
    static QCoro::Task<> deleteAllPreOrders(int64_t tableId);
    // Moves the pre-orders of `from` to `to`.
    static QCoro::Task<> transfer(DeskModel from, DeskModel to);
    // Merges (kStatusMerge) or links (kStatusLink) the picked tables with `current`.
    static QCoro::Task<> joinTables(DeskModel current, std::vector<DeskModel> picked, int status);
    // Undoes the link (or merge) headed by the table.
    static QCoro::Task<> undoLink(int64_t firstTableId);

    // ---- queries of the lists ------------------------------------------------

    // The board grid: the area's tables of the state (0: every state).
    static QueryDeskListParam boardQuery(int64_t areaId, int status, int page);
    // The selector grid: the area's free tables.
    static QueryDeskListParam freeTablesQuery(int64_t areaId, int page);
    // The tables of the merge `spellIds` names.
    static QueryDeskListParam mergeQuery(const std::optional<std::string>& spellIds);
    // The tables of the linked group `relationDesk` names.
    static QueryDeskListParam linkedGroupQuery(std::optional<int64_t> relationDesk);
    // Every table of the shop in one page.
    static QueryDeskListParam allTablesQuery();

    // ---- flows -----------------------------------------------------------------

    // Opens a free table for its seats (state 2, diners = capacity).
    static QCoro::Task<> openTable(DeskModel table);
    // Cancels an opened table: its pre-orders go, then it is free with no diners.
    static QCoro::Task<> cancelTable(DeskModel table);
    // Turns a checked-out table back to free with no diners.
    static QCoro::Task<> turnTable(DeskModel table);
    // Every table of the tapped table's merge, in answer order (possibly none).
    static QCoro::Task<std::vector<DeskModel>> mergedTables(DeskModel tapped);
    // The group's own entry, then every table of the tapped table's linked group.
    static QCoro::Task<std::vector<DeskModel>> linkedGroupTables(DeskModel tapped);
    // After a link: the group that `currentId` now belongs to, read from every
    // table of the shop; none when the shop answers no table.
    static QCoro::Task<std::optional<std::vector<DeskModel>>> rebuiltLinkedGroup(std::optional<int64_t> currentId);

    // ---- helpers ---------------------------------------------------------------

    // The entry that heads a linked group in the table cart.
    static DeskModel fictitiousGroupTable(std::optional<int64_t> relationDesk, std::optional<std::string> relationName);
    // The group of `anchorId` among `tables`: its own entry, then each table of
    // the group in the given order, a table without diners counted at its seats.
    static std::vector<DeskModel> linkedGroupOf(const std::vector<DeskModel>& tables, std::optional<int64_t> anchorId);
};
