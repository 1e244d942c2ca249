/*
 * Builds the table operations from DeskOrderService's calls, filling in the current shop. The
 * query builders share one base and differ in filters and page size; status changes, joins and the
 * undoing of a link all end in the same editStatus request with different bodies. The group reads
 * turn one page of tables into a list, which for a linked group begins with a made-up entry
 * standing for the group itself. Nothing is kept between calls, and failures pass to the caller.
 */
#include "routes/cashier/restaurant/service/restaurant_table_service.h"

#include "enums/desk_order_codes.h"

#include <utility>

#include "common/global.h"
#include "routes/cashier/restaurant/service/desk_order_service.h"

namespace {

// Each query builder below starts from this, so a filter set here narrows the board, the free
// tables and the group reads alike.
QueryDeskListParam tableQueryOfShop()
{
    QueryDeskListParam query;
    query.shopId = Global::getShopId();
    query.capacity = 1;
    return query;
}

jsonmap::Json tableIdOrNull(const std::optional<int64_t>& id)
{
    return id ? jsonmap::Json(*id) : jsonmap::Json(nullptr);
}

}  // namespace

// ---- single calls -------------------------------------------------------------

QCoro::Task<std::vector<DeskCategoryModel>> RestaurantTableService::areas()
{
    // A missing shop id is sent as 0.
    return DeskOrderService::shopAreaList(Global::getShopId().value_or(0));
}

QCoro::Task<PageModel> RestaurantTableService::tablePage(QueryDeskListParam query)
{
    return DeskOrderService::deskList(std::move(query));
}

QCoro::Task<> RestaurantTableService::editStatus(int64_t tableId, int status, std::optional<int64_t> dinersNum)
{
    jsonmap::Json body = jsonmap::Json::object();
    body["id"] = tableId;
    body["status"] = status;
    // The helper serves the guest count as well: it only turns an unset number into JSON null, so
    // the key stays in the body.
    body["dinersNum"] = tableIdOrNull(dinersNum);
    // This is no coroutine itself; the body is moved into the request's task, so no local is
    // needed after the return.
    return DeskOrderService::editStatus(std::move(body));
}

QCoro::Task<> RestaurantTableService::deleteAllPreOrders(int64_t tableId)
{
    return DeskOrderService::deleteAll(Global::getShopId().value_or(0), tableId);
}

QCoro::Task<> RestaurantTableService::transfer(DeskModel from, DeskModel to)
{
    // Moves the pre-orders only; no status of either table is sent from here. An unset source id
    // becomes 0.
    auto moving = DeskOrderService::updateDeskId(from.id.value_or(0), to);
    co_await std::move(moving);
}

// Merge and link send the same body and differ only in `status`. The current table is both the id
// and the first related id: current 5 with 7 and 9 picked gives id 5 and relationId [5, 7, 9].
QCoro::Task<> RestaurantTableService::joinTables(DeskModel current, std::vector<DeskModel> picked, int status)
{
    jsonmap::Json relationIds = jsonmap::Json::array();
    relationIds.push_back(tableIdOrNull(current.id));
    for (const DeskModel& table : picked) relationIds.push_back(tableIdOrNull(table.id));
    jsonmap::Json body = jsonmap::Json::object();
    body["id"] = tableIdOrNull(current.id);
    body["status"] = status;
    body["dinersNum"] = 0;
    body["relationId"] = std::move(relationIds);
    return DeskOrderService::editStatus(std::move(body));
}

QCoro::Task<> RestaurantTableService::undoLink(int64_t firstTableId)
{
    return editStatus(firstTableId, kStatusUndoLink, 0);
}

// ---- queries of the lists -----------------------------------------------------

QueryDeskListParam RestaurantTableService::boardQuery(int64_t areaId, int status, int page)
{
    QueryDeskListParam query = tableQueryOfShop();
    query.areaId = areaId;
    // Status 0 means no status filter: the field stays unset instead of being sent as 0.
    if (status != 0) query.status = status;
    query.size = kBoardPageSize;
    query.page = page;
    return query;
}

QueryDeskListParam RestaurantTableService::freeTablesQuery(int64_t areaId, int page)
{
    QueryDeskListParam query = tableQueryOfShop();
    query.areaId = areaId;
    query.status = kStatusFree;
    query.size = kBoardPageSize;
    query.page = page;
    return query;
}

QueryDeskListParam RestaurantTableService::mergeQuery(const std::optional<std::string>& spellIds)
{
    QueryDeskListParam query = tableQueryOfShop();
    query.spellIds = spellIds;
    // mergedTables reads page 1 and no further, so this size has to hold a whole group; the same
    // goes for linkedGroupQuery.
    query.size = kGroupPageSize;
    query.page = 1;
    return query;
}

QueryDeskListParam RestaurantTableService::linkedGroupQuery(std::optional<int64_t> relationDesk)
{
    QueryDeskListParam query = tableQueryOfShop();
    query.relationDesk = relationDesk;
    query.size = kGroupPageSize;
    query.page = 1;
    return query;
}

QueryDeskListParam RestaurantTableService::allTablesQuery()
{
    QueryDeskListParam query = tableQueryOfShop();
    // rebuiltLinkedGroup looks for the group in this one page, so the size has to cover the tables
    // of the shop.
    query.size = kAllTablesPageSize;
    query.page = 1;
    return query;
}

// ---- flows --------------------------------------------------------------------

QCoro::Task<> RestaurantTableService::openTable(DeskModel table)
{
    // The guest count starts at the table's capacity, or null when it has none.
    co_await editStatus(table.id.value_or(0), kStatusOpened, table.capacity);
}

QCoro::Task<> RestaurantTableService::cancelTable(DeskModel table)
{
    // The pre-orders go first. If deleting them fails, the exception skips the status change, and
    // the table is not set free with dishes still stored for it.
    co_await deleteAllPreOrders(table.id.value_or(0));
    co_await editStatus(table.id.value_or(0), kStatusFree, 0);
}

QCoro::Task<> RestaurantTableService::turnTable(DeskModel table)
{
    // Unlike cancelTable, this leaves the pre-orders alone and resets only the status and the
    // guest count.
    co_await editStatus(table.id.value_or(0), kStatusFree, 0);
}

QCoro::Task<std::vector<DeskModel>> RestaurantTableService::mergedTables(DeskModel tapped)
{
    const PageModel page = co_await tablePage(mergeQuery(tapped.spellIds));
    co_return page.items<DeskModel>();
}

QCoro::Task<std::vector<DeskModel>> RestaurantTableService::linkedGroupTables(DeskModel tapped)
{
    const PageModel page = co_await tablePage(linkedGroupQuery(tapped.relationDesk));
    // The made-up entry comes first and the members follow in answer order, so the list has one
    // entry even when no table is found.
    std::vector<DeskModel> group{fictitiousGroupTable(tapped.relationDesk, tapped.relationName)};
    for (DeskModel& table : page.items<DeskModel>()) group.push_back(std::move(table));
    co_return group;
}

QCoro::Task<std::optional<std::vector<DeskModel>>> RestaurantTableService::rebuiltLinkedGroup(
    std::optional<int64_t> currentId)
{
    const PageModel page = co_await tablePage(allTablesQuery());
    const std::vector<DeskModel> tables = page.items<DeskModel>();
    // Only an answer without tables gives no group. If tables came but none has currentId, the
    // result still begins with the group entry.
    if (tables.empty()) co_return std::nullopt;
    co_return linkedGroupOf(tables, currentId);
}

// ---- helpers ------------------------------------------------------------------

DeskModel RestaurantTableService::fictitiousGroupTable(std::optional<int64_t> relationDesk,
                                                       std::optional<std::string> relationName)
{
    DeskModel group;
    // The group's id doubles as the entry's own id, so whatever is keyed by table id is keyed by
    // the group for this entry.
    group.id = relationDesk;
    group.deskName = std::move(relationName);
    group.isRelation = DeskRelation::linked;
    group.relationDesk = relationDesk;
    // The one mark that sets the entry apart from real members, which have the same isRelation and
    // relationDesk.
    group.isRelationDeskFlag = true;
    return group;
}

std::vector<DeskModel> RestaurantTableService::linkedGroupOf(const std::vector<DeskModel>& tables,
                                                             std::optional<int64_t> anchorId)
{
    const DeskModel* anchor = nullptr;
    // anchorId is tested first because two unset optionals compare equal: without the test, an
    // unset anchor would match a table that has no id.
    for (const DeskModel& table : tables)
        if (anchorId && table.id == anchorId) {
            anchor = &table;
            break;
        }
    const std::optional<int64_t> groupId = anchor ? anchor->relationDesk : std::nullopt;
    std::vector<DeskModel> group{fictitiousGroupTable(groupId, anchor ? anchor->relationName : std::nullopt)};
    for (const DeskModel& table : tables) {
        // Both must hold. With an anchor in group 40, a linked table of group 40 is taken, while
        // one of group 40 whose isRelation is mergeHost is passed over. The anchor goes through
        // the same test as the others.
        if (table.relationDesk != groupId || table.isRelation != DeskRelation::linked) continue;
        DeskModel member = table;
        // An unset guest count falls back to the capacity: none set at a table for 4 gives 4. A
        // count of 0 is a set value and stays 0.
        if (!member.dinersNum) member.dinersNum = member.capacity;
        group.push_back(std::move(member));
    }
    return group;
}
