#pragma once
// The restaurant side of the sample shop, from <fixtures>/tables.json: each
// shop's dining areas, its tables (status, diners, linked groups, merges) and
// the pre-orders each table holds. Requests change what is held, so that a
// table opened, ordered, transferred or cancelled reads back as it was left.
// A table's `useTime` is counted on the back end's clock from when it was
// opened (the fixture's `useTime` is how long before the start), and a paid
// table order closes its table (`closePaid`):
//   GET   api/es-server/shopArea/shopAreaList?shopId        the areas (none for shop 102)
//   GET   api/es-server/desk/deskList?shopId&areaId&status&spellIds&relationDesk&size&page
//                                                           one page of tables, filters as given
//   PATCH api/es-server/desk/editStatus                     {id, status 1..5, dinersNum};
//         status 8 links and 9 merges the tables of `relationId` (the first one hosts);
//         status 10 applies each entry of `list` ({id, status, dinersNum});
//         status 11 undoes the link or merge that `id` names (the group's own id or one of its tables)
//   GET   api/order-server/preOrder/find?shopId&tableId&isFictitious
//                                                           the table's pre-orders; with isFictitious
//                                                           true those of every table of the linked
//                                                           group whose relationDesk is tableId
//   POST  api/order-server/preOrder/save                    a JSON array of pre-orders: for each table
//         named there, its sent (isDelete 0) and unsent (-1) pre-orders are replaced by those sent
//   PATCH api/order-server/preOrder/deleteAll/{shop}/{table} every pre-order of the table is dropped
//   PATCH api/order-server/preOrder/updateDeskId?oldDeskId&deskId&deskName&areaId&areaName
//         the pre-orders move to the new table, which takes the old one's status; the old one is free
// Every one of these requests is recorded. For the tests:
//   GET  sample/tables/recorded  -> {"requests": [{"method", "path", "query", "body"}, ...]}
//   GET  sample/tables/state?shopId -> {"tables": [...], "preOrders": [...]} as held now
//   POST sample/tables/reset     -> the fixture's tables and pre-orders again; record and switches cleared
//   POST sample/tables/switches  with any of
//     {"saveFailures": 1, "statusFailures": 1, "findFailures": 1, "deleteFailures": 1,
//      "transferFailures": 1, "listFailures": 1, "areaFailures": 1, "memberPricesFailures": 1
//                                (the next n such requests fail),
//      "hold": ["save", "status", "find", "delete", "transfer", "memberPrices", "activities", "list"]
//                                (those requests wait,
//                                after being recorded, until POST sample/tables/release, 10 s at most)}
//     {"markMergeHost": true}    (a merge lists its first table as the merge's host, isRelation 3,
//                                naming the merge in its spellIds like the others)
//     Switches given replace those set before.
//   POST sample/tables/release   -> lets every held request answer
//   POST sample/tables/preorders {"shopId", "tableId", "preOrders": [...]} -> the table holds these
//                                pre-orders (ids and times given where missing)
//   POST sample/tables/checkout  {"shopId", "tableId"} -> the table's pre-orders become checked out (1)
//   POST sample/tables/rename    {"shopId", "tableId", "deskName"} -> the table bears that name
//   POST sample/tables/activities {"list": [...]} -> POST api/es-server/activity/makeUpActivityPos
//                                answers this list from now on (until a reset; unanswered before)
//   POST sample/tables/memberPrices {"list": [...]} -> POST api/order-server/shop/memAct/addPostMacParam
//                                answers this list from now on (until a reset; unanswered before);
//                                the member price checks it answers are recorded

#include "sample_backend/sample_shop.h"

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SampleTables
{
public:
    SampleTables(const std::filesystem::path& fixtures, SampleClock clock);

    // The answer of a restaurant path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);
    // After a paid order of the table `tableId` (a table, or a linked group's own id): the
    // table, with the rest of its merge or linked group, is free again and its pre-orders go.
    void closePaid(const nlohmann::ordered_json& order);

private:
    using Json = nlohmann::ordered_json;

    struct Shop
    {
        Json areas = Json::array();
        std::vector<Json> tables;
        std::vector<Json> preOrders;
        std::map<long long, long long> openedAtMs;  // table id -> when it was opened
    };

    std::optional<SampleAnswer> handleTest(const SampleRequest& request);
    void loadFixture();
    void record(const SampleRequest& request);
    // True when the switch of this kind asks the request to fail (and counts it down).
    bool failsNow(const char* kind);
    // Waits, with the lock released, while requests of this kind are held.
    void waitWhileHeld(std::unique_lock<std::mutex>& lock, const std::string& kind);

    SampleAnswer areas(const SampleRequest& request);
    SampleAnswer deskList(const SampleRequest& request);
    SampleAnswer editStatus(const SampleRequest& request);
    // Status 11: the tables of the link or merge that `id` names are single again.
    SampleAnswer undoGroup(long long id);
    SampleAnswer find(const SampleRequest& request);
    SampleAnswer save(const SampleRequest& request);
    SampleAnswer deleteAll(const SampleRequest& request);
    SampleAnswer updateDeskId(const SampleRequest& request);

    Shop* shopOf(const std::optional<long long>& shopId);
    Json* tableOf(Shop& shop, long long tableId);
    Json storedPreOrder(const Json& given, long long shopId, long long tableId);
    // The table as answered: its `useTime` counted to now.
    Json shownTable(const Shop& shop, const Json& table) const;
    // The table free and single, without diners or time.
    static void freeTable(Shop& shop, Json& table);

    Json m_fixture;
    SampleClock m_clock;
    std::map<long long, Shop> m_shops;
    long long m_nextPreOrderId = 70001;
    long long m_nextGroupId = 9101;

    std::mutex m_mutex;
    std::condition_variable m_released;
    long long m_releaseCount = 0;
    Json m_switches = Json::object();
    // The promotions a goods check answers; none: the path is not answered here.
    std::optional<Json> m_activities;
    // The member prices a member price check answers; none: the path is not answered here.
    std::optional<Json> m_memberPrices;
    std::vector<Json> m_recorded;
};
