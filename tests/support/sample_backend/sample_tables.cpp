/*
 * Plays the back end's dine-in side: areas, tables, links and merges between tables, and the
 * pre-orders on them, all loaded from tables.json into m_shops. A station request is sorted into a
 * kind, recorded, held if a switch says so, then failed or answered by the method for that kind.
 * Tests steer this through the sample/tables/ paths, and closePaid() clears tables once an order
 * is paid. One mutex guards all the state. It is given up while a request is held, so shops and
 * tables are looked up only after the wait.
 */
#include "sample_backend/sample_tables.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using TablesJson = nlohmann::ordered_json;

SampleAnswer tablesEnvelope(int code, TablesJson data, const std::string& message)
{
    return sampleEnvelope(code, std::move(data), message);
}

SampleAnswer tablesOk(TablesJson data = nullptr)
{
    return sampleEnvelope(0, std::move(data), "操作成功");
}

std::optional<long long> tablesInteger(const std::optional<std::string>& text)
{
    return sampleInteger(text);
}

// An integer member given as a number or as decimal text.
std::optional<long long> tablesMember(const TablesJson& object, const char* key)
{
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<long long>();
    // A decimal is cut toward zero, so 3.9 reads as 3.
    if (it->is_number()) return static_cast<long long>(it->get<double>());
    if (it->is_string()) return tablesInteger(it->get<std::string>());
    return std::nullopt;
}

// Only the exact texts "true" and "1" count; "True" or a missing parameter is false.
bool tablesIsTrue(const std::optional<std::string>& text)
{
    return text && (*text == "true" || *text == "1");
}

// The kinds of request that a switch can fail or hold.
const char* tablesKindOf(const std::string& method, const std::string& path)
{
    // The text returned is both the name used in the "hold" switch and the start of the failure
    // switch, so "save" goes with "saveFailures". Area, list and find are matched by path alone,
    // the others by method as well.
    if (path == "api/es-server/shopArea/shopAreaList") return "area";
    if (path == "api/es-server/desk/deskList") return "list";
    if (method == "PATCH" && path == "api/es-server/desk/editStatus") return "status";
    if (path == "api/order-server/preOrder/find") return "find";
    if (method == "POST" && path == "api/order-server/preOrder/save") return "save";
    // Matched by its beginning because the shop and table ids follow in the path.
    if (method == "PATCH" && path.rfind("api/order-server/preOrder/deleteAll/", 0) == 0) return "delete";
    if (method == "PATCH" && path == "api/order-server/preOrder/updateDeskId") return "transfer";
    return nullptr;
}

}  // namespace

// Malformed JSON does not throw while parsing; it gives a discarded value, which is no object and
// so ends in the same error as a missing "shops". The parsed fixture is kept so that a reset can
// load it again without reading the file.
SampleTables::SampleTables(const std::filesystem::path& fixtures, SampleClock clock) : m_clock(clock)
{
    std::ifstream in(fixtures / "tables.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "tables.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object() || !m_fixture.contains("shops") || !m_fixture.at("shops").is_object())
        throw std::runtime_error("fixture tables.json holds no \"shops\" object");
    loadFixture();
}

// Runs in the constructor and, under m_mutex, on a test's reset. It replaces every shop, so
// pointers from shopOf() or tableOf() do not outlive it.
void SampleTables::loadFixture()
{
    m_shops.clear();
    // Both counters start over with the data, so the same requests after a reset get the same ids
    // again.
    m_nextPreOrderId = 70001;
    m_nextGroupId = 9101;
    for (const auto& [key, value] : m_fixture.at("shops").items()) {
        const auto shopId = tablesInteger(key);
        if (!shopId) throw std::runtime_error("tables.json: shop key is not a number: " + key);
        Shop shop;
        shop.areas = value.value("areas", Json::array());
        for (const Json& table : value.value("tables", Json::array())) {
            Json filled = table;
            const auto areaId = tablesMember(table, "areaId");
            // The area's name is copied into the table, since the station's table list and the
            // stored pre-orders take it from there. A table whose area is not listed keeps what
            // the fixture gave it.
            for (const Json& area : shop.areas)
                if (areaId && tablesMember(area, "id") == areaId) filled["areaName"] = area.value("areaName", "");
            // In use for `useTime` seconds when the back end starts: opened that long before.
            if (const auto used = tablesMember(table, "useTime"); used && tablesMember(table, "id"))
                shop.openedAtMs[*tablesMember(table, "id")] = m_clock.startMs() - *used * 1000;
            // shownTable() works the time out afresh from the opening moment; a figure left here
            // would stand still and would stay on a freed table.
            filled.erase("useTime");
            shop.tables.push_back(std::move(filled));
        }
        m_shops[*shopId] = std::move(shop);
        // Stored once the shop is in place, so that each takes its table's area and name; ordered a
        // minute after its table was opened.
        for (Json given : value.value("preOrders", Json::array())) {
            const long long tableId = tablesMember(given, "tableId").value_or(0);
            const auto opened = m_shops[*shopId].openedAtMs.find(tableId);
            // Capped at the start so that no order lies in the future. A table used for 600 s has
            // its order 540 s before the start; one used for 30 s would get 30 s after it and
            // takes the start itself.
            if (!given.contains("createTime") && opened != m_shops[*shopId].openedAtMs.end())
                given["createTime"] = std::min(opened->second + 60'000, m_clock.startMs());
            Json order = storedPreOrder(given, *shopId, tableId);
            m_shops[*shopId].preOrders.push_back(std::move(order));
        }
    }
}

// Turns a pre-order from the fixture, a test or the station into the one stored form. The shop
// must already be in m_shops for the table's own area and name to win over those given; for an
// unknown table the given ones stay.
SampleTables::Json SampleTables::storedPreOrder(const Json& given, long long shopId, long long tableId)
{
    Json order = Json::object();
    // The counter moves on even when an id is given: if the first order brings id 5, the next one
    // without an id gets 70002, not 70001.
    order["id"] = tablesMember(given, "id").value_or(m_nextPreOrderId++);
    order["shopId"] = shopId;
    order["salesmanId"] = given.value("salesmanId", Json());
    order["salesman"] = given.value("salesman", Json());
    Json areaId = given.value("areaId", Json());
    Json areaName = given.value("areaName", Json());
    Json deskName = given.value("deskName", Json());
    if (Shop* shop = shopOf(shopId)) {
        if (const Json* table = tableOf(*shop, tableId)) {
            areaId = table->value("areaId", Json());
            areaName = table->value("areaName", Json());
            deskName = table->value("deskName", Json());
        }
    }
    order["areaId"] = areaId;
    order["areaName"] = areaName;
    order["tableId"] = tableId;
    order["deskName"] = deskName;
    const auto createTime = tablesMember(given, "createTime");
    // The station sends its local time as text; the back end keeps its own clock.
    order["createTime"] = (createTime && given.at("createTime").is_number()) ? *createTime : m_clock.nowMs();
    const long long id = order["id"].get<long long>();
    char number[40];
    std::snprintf(number, sizeof number, "PO%lld", id);
    // A number given as text is kept, else it is made from the id, as in PO70001.
    order["number"] =
        given.contains("number") && given.at("number").is_string() ? given.at("number") : Json(std::string(number));
    order["isDelete"] = given.value("isDelete", Json());
    order["peopleNum"] = given.value("peopleNum", Json());
    order["fictitiousId"] = given.value("fictitiousId", Json());
    order["isFictitious"] = given.value("isFictitious", Json());
    // Stored details are an array in every case, so readers need not check for a missing or null
    // member.
    order["details"] =
        given.contains("details") && given.at("details").is_array() ? given.at("details") : Json::array();
    return order;
}

// Works on a copy, so the running time never enters the stored table. A table opened 90,500 ms ago
// shows "90", as text; one that is not open gets no time from here.
SampleTables::Json SampleTables::shownTable(const Shop& shop, const Json& table) const
{
    Json shown = table;
    const auto id = tablesMember(table, "id");
    const auto opened = id ? shop.openedAtMs.find(*id) : shop.openedAtMs.end();
    if (opened != shop.openedAtMs.end())
        shown["useTime"] = std::to_string(std::max(0LL, (m_clock.nowMs() - opened->second) / 1000));
    return shown;
}

// Clears this table's own marks only; the caller sees to the rest of its group and to the
// pre-orders. Dropping the opening time matters, because a later opening does not overwrite one
// that is still there.
void SampleTables::freeTable(Shop& shop, Json& table)
{
    table["status"] = 1;
    table["dinersNum"] = nullptr;
    table["isRelation"] = 0;
    table["relationDesk"] = nullptr;
    table["relationName"] = nullptr;
    table["spellIds"] = nullptr;
    if (const auto id = tablesMember(table, "id")) shop.openedAtMs.erase(*id);
}

// Takes m_mutex itself, so it must not be called with it held. An order without a table id changes
// nothing.
void SampleTables::closePaid(const Json& order)
{
    const auto tableId = tablesMember(order, "tableId");
    if (!tableId) return;
    std::lock_guard lock(m_mutex);
    for (auto& [shopId, shop] : m_shops) {
        const Json* named = tableOf(shop, *tableId);
        // The paid table with the rest of its merge, or its linked group (named by the group's own id). A plain
        // flag beside the group: an optional here makes the compiler warn of a read before it is set.
        const bool inGroup = !named || tablesMember(*named, "isRelation") == 1;
        // When no table has the id, it is read as a group's id: 9101 closes every table linked
        // under 9101.
        const long long groupId = named ? tablesMember(*named, "relationDesk").value_or(0) : *tableId;
        const Json spell = named ? named->value("spellIds", Json()) : Json();
        std::set<long long> closed;
        for (const Json& table : shop.tables) {
            const bool linked = inGroup && tablesMember(table, "relationDesk") == groupId;
            // Without the test for text, the null of an unmerged table would equal the null of all
            // the others and close them too.
            const bool merged = spell.is_string() && table.value("spellIds", Json()) == spell;
            if (&table == named || linked || merged) closed.insert(tablesMember(table, "id").value_or(0));
        }
        // Not this shop's table or group, so the next shop is tried; the first shop with a match
        // ends the search.
        if (closed.empty()) continue;
        for (Json& table : shop.tables)
            if (closed.count(tablesMember(table, "id").value_or(0))) freeTable(shop, table);
        // The ids gathered above serve here too: every pre-order on the closed tables goes,
        // including those marked as deleted.
        std::erase_if(shop.preOrders,
                      [&](const Json& stored) { return closed.count(tablesMember(stored, "tableId").value_or(0)); });
        return;
    }
}

// Takes an optional so that a parsed parameter can be passed straight in; no id and an unknown id
// both give null.
SampleTables::Shop* SampleTables::shopOf(const std::optional<long long>& shopId)
{
    if (!shopId) return nullptr;
    const auto it = m_shops.find(*shopId);
    return it == m_shops.end() ? nullptr : &it->second;
}

// The pointer goes into the shop's vector of tables, which changes size only in loadFixture(), so
// it holds for the rest of a request under the lock.
SampleTables::Json* SampleTables::tableOf(Shop& shop, long long tableId)
{
    for (Json& table : shop.tables)
        if (tablesMember(table, "id") == tableId) return &table;
    return nullptr;
}

// Called with m_mutex held. If a query name comes twice, the last value is the one recorded.
void SampleTables::record(const SampleRequest& request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) query[key] = value;
    entry["query"] = query;
    entry["body"] = request.body.empty() ? Json() : Json::parse(request.body, nullptr, false);
    // A body that is no JSON is recorded as its raw text, and an empty one as null.
    if (entry["body"].is_discarded()) entry["body"] = request.body;
    m_recorded.push_back(std::move(entry));
}

// Has a side effect: each true answer uses up one failure, so it is to be asked once per request.
// With {"saveFailures": 2} two saves fail and the third goes through.
bool SampleTables::failsNow(const char* kind)
{
    const std::string key = std::string(kind) + "Failures";
    if (!m_switches.contains(key) || !m_switches.at(key).is_number_integer()) return false;
    const long long left = m_switches.at(key).get<long long>();
    if (left <= 0) return false;
    m_switches[key] = left - 1;
    return true;
}

// Needs the lock held on entry and holds it again on return, but frees it while waiting, so
// anything read from the state before the call may have changed after it.
void SampleTables::waitWhileHeld(std::unique_lock<std::mutex>& lock, const std::string& kind)
{
    // Reads the switches anew at each wake-up, so that taking a kind out of "hold" frees its
    // waiting requests.
    const auto held = [&] {
        if (!m_switches.contains("hold") || !m_switches.at("hold").is_array()) return false;
        for (const Json& entry : m_switches.at("hold"))
            if (entry.is_string() && entry.get<std::string>() == kind) return true;
        return false;
    };
    // A count rather than a flag: a release frees the requests waiting at that moment, while the
    // hold stays in force for those that come later.
    const long long releaseSeen = m_releaseCount;
    // The condition is tested before any waiting, so a request that is not held goes straight on.
    // After 10 s a held one goes on as well.
    m_released.wait_for(lock, std::chrono::seconds(10), [&] { return m_releaseCount != releaseSeen || !held(); });
}

std::optional<SampleAnswer> SampleTables::handle(const SampleRequest& request)
{
    // Comes before any locking, because handleTest() takes the mutex itself.
    if (request.path.rfind("sample/tables/", 0) == 0) return handleTest(request);
    if (request.method == "POST" && request.path == "api/es-server/activity/makeUpActivityPos") {
        std::unique_lock lock(m_mutex);
        // Until a test gives a list the request is left unanswered here, for the caller to deal
        // with.
        if (!m_activities) return std::nullopt;
        waitWhileHeld(lock, "activities");
        // Asked again because a reset during the wait clears the list, and reading an empty
        // optional would be undefined.
        if (!m_activities) return std::nullopt;
        return tablesOk(*m_activities);
    }
    if (request.method == "POST" && request.path == "api/order-server/shop/memAct/addPostMacParam") {
        std::unique_lock lock(m_mutex);
        if (!m_memberPrices) return std::nullopt;
        record(request);
        waitWhileHeld(lock, "memberPrices");
        if (!m_memberPrices) return std::nullopt;
        if (failsNow("memberPrices")) return tablesEnvelope(5108, nullptr, "会员价查询失败");
        return tablesOk(*m_memberPrices);
    }
    const char* kind = tablesKindOf(request.method, request.path);
    if (!kind) return std::nullopt;
    std::unique_lock lock(m_mutex);
    // Recorded before the wait, so a test can tell that the request has arrived and is being held.
    record(request);
    waitWhileHeld(lock, kind);
    // Made a string so that the comparisons below go by content and not by pointer.
    const std::string which = kind;
    if (which == "area") return areas(request);
    if (which == "list") return deskList(request);
    if (which == "status") return editStatus(request);
    if (which == "find") return find(request);
    if (which == "save") return save(request);
    if (which == "delete") return deleteAll(request);
    return updateDeskId(request);
}

std::optional<SampleAnswer> SampleTables::handleTest(const SampleRequest& request)
{
    const std::string& path = request.path;
    std::lock_guard lock(m_mutex);
    if (request.method == "GET" && path == "sample/tables/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return tablesOk(data);
    }
    // Shows what is stored, with pre-orders marked as deleted among them. An unknown shop gives
    // two empty lists, not an error.
    if (request.method == "GET" && path == "sample/tables/state") {
        Shop* shop = shopOf(tablesInteger(request.param("shopId")));
        Json data = Json::object();
        data["tables"] = Json::array();
        if (shop)
            for (const Json& table : shop->tables) data["tables"].push_back(shownTable(*shop, table));
        data["preOrders"] = shop ? Json(shop->preOrders) : Json::array();
        return tablesOk(data);
    }
    if (request.method != "POST") return std::nullopt;
    if (path == "sample/tables/reset") {
        m_recorded.clear();
        m_switches = Json::object();
        m_activities.reset();
        m_memberPrices.reset();
        // Lets held requests go as well. They need the mutex to continue, so they see the state
        // only once the fixture is loaded again.
        ++m_releaseCount;
        m_released.notify_all();
        loadFixture();
        return tablesOk();
    }
    if (path == "sample/tables/release") {
        ++m_releaseCount;
        m_released.notify_all();
        return tablesOk();
    }
    // The paths above need no body; from here on each one takes a JSON object.
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return tablesEnvelope(1402, nullptr, "参数错误");
    if (path == "sample/tables/activities") {
        // A body without "list" sets an empty list, which is answered as such, unlike no list at
        // all.
        m_activities = body.value("list", Json::array());
        return tablesOk();
    }
    if (path == "sample/tables/memberPrices") {
        m_memberPrices = body.value("list", Json::array());
        return tablesOk();
    }
    if (path == "sample/tables/switches") {
        for (const auto& [key, value] : body.items()) m_switches[key] = value;
        // Wakes the waiting requests to look at the new switches; {"hold": []} lets them all go
        // on.
        m_released.notify_all();
        return tablesOk(m_switches);
    }
    const auto shopId = tablesMember(body, "shopId");
    const auto tableId = tablesMember(body, "tableId");
    Shop* shop = shopOf(shopId);
    // The paths that are left all work on one table of a known shop, so this is checked once for
    // them.
    if (!shop || !tableId) return tablesEnvelope(1402, nullptr, "参数错误");
    if (path == "sample/tables/preorders") {
        // The orders given take the place of all those on the table, so an empty list clears it.
        std::erase_if(shop->preOrders, [&](const Json& order) { return tablesMember(order, "tableId") == tableId; });
        for (const Json& given : body.value("preOrders", Json::array()))
            shop->preOrders.push_back(storedPreOrder(given, *shopId, *tableId));
        return tablesOk();
    }
    // Only the table gets the new name; pre-orders already stored keep the one they were saved
    // with.
    if (path == "sample/tables/rename") {
        Json* table = tableOf(*shop, *tableId);
        if (!table) return tablesEnvelope(1404, nullptr, "桌台不存在");
        (*table)["deskName"] = body.value("deskName", "");
        return tablesOk();
    }
    // Marks the table's pre-orders as deleted but leaves them stored, and does not touch the
    // table's status.
    if (path == "sample/tables/checkout") {
        for (Json& order : shop->preOrders)
            if (tablesMember(order, "tableId") == tableId) order["isDelete"] = 1;
        return tablesOk();
    }
    return std::nullopt;
}

SampleAnswer SampleTables::areas(const SampleRequest& request)
{
    if (failsNow("area")) return tablesEnvelope(5104, nullptr, "区域查询失败");
    Shop* shop = shopOf(tablesInteger(request.param("shopId")));
    // An unknown shop gives an empty list with a success code.
    return tablesOk(shop ? shop->areas : Json::array());
}

// Each filter works only when its parameter is present and readable. Filtering comes before
// paging, so the total counts all matches and not just those on the page.
SampleAnswer SampleTables::deskList(const SampleRequest& request)
{
    if (failsNow("list")) return tablesEnvelope(5105, nullptr, "桌台查询失败");
    Shop* shop = shopOf(tablesInteger(request.param("shopId")));
    const auto areaId = tablesInteger(request.param("areaId"));
    const auto status = tablesInteger(request.param("status"));
    const auto relationDesk = tablesInteger(request.param("relationDesk"));
    const std::optional<std::string> spellIds = request.param("spellIds");
    // A page or size below 1 is raised to 1, which also keeps the division for the page count away
    // from zero.
    const long long page = std::max(1LL, tablesInteger(request.param("page")).value_or(1));
    const long long size = std::max(1LL, tablesInteger(request.param("size")).value_or(20));
    std::vector<Json> matching;
    if (shop) {
        for (const Json& table : shop->tables) {
            if (areaId && tablesMember(table, "areaId") != areaId) continue;
            if (status && tablesMember(table, "status") != status) continue;
            if (relationDesk && tablesMember(table, "relationDesk") != relationDesk) continue;
            if (spellIds && !spellIds->empty() && table.value("spellIds", Json()) != Json(*spellIds)) continue;
            matching.push_back(shownTable(*shop, table));
        }
    }
    Json list = Json::array();
    // Page 2 with size 20 starts at index 20. A page past the end gives an empty list but the same
    // total.
    const long long first = (page - 1) * size;
    for (long long i = first; i < static_cast<long long>(matching.size()) && i < first + size; ++i)
        list.push_back(matching[static_cast<std::size_t>(i)]);
    Json data = Json::object();
    data["total"] = matching.size();
    // Rounds up: 45 tables at 20 a page give (45 + 19) / 20 = 3 pages.
    data["pages"] = (static_cast<long long>(matching.size()) + size - 1) / size;
    data["list"] = list;
    return tablesOk(data);
}

// Takes a table's id or a link's own id and clears the group marks from all its tables. Their
// status, diners and opening times stay, so tables in use remain in use, each on its own.
SampleAnswer SampleTables::undoGroup(long long id)
{
    for (auto& [shopId, shop] : m_shops) {
        const Json* named = tableOf(shop, id);
        const auto groupId = named ? tablesMember(*named, "relationDesk") : std::optional<long long>(id);
        const Json spell = named ? named->value("spellIds", Json()) : Json();
        bool found = false;
        for (Json& table : shop.tables) {
            // The test that there is a group matters: two empty optionals compare equal, so an
            // unlinked table would otherwise match every other unlinked one.
            const bool linked = groupId && tablesMember(table, "relationDesk") == groupId;
            const bool merged = spell.is_string() && table.value("spellIds", Json()) == spell;
            if (!linked && !merged && &table != named) continue;
            found = true;
            table["isRelation"] = 0;
            table["relationDesk"] = nullptr;
            table["relationName"] = nullptr;
            table["spellIds"] = nullptr;
        }
        if (found) return tablesOk(true);
    }
    return tablesEnvelope(1404, nullptr, "桌台不存在");
}

// The body's status chooses the work: 11 undoes a group, 10 changes several tables, 8 links and 9
// merges; any other value is set on the one table named.
SampleAnswer SampleTables::editStatus(const SampleRequest& request)
{
    if (failsNow("status")) return tablesEnvelope(5101, nullptr, "桌台状态修改失败");
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return tablesEnvelope(1402, nullptr, "参数错误");
    // The shop is the one whose table is named; the station sends no shop id here.
    Shop* shop = nullptr;
    // Finds a table to tell the shop by: the body's own id, else the first entry of "list" or
    // "relationId". {"status": 8, "relationId": [12, 13]} gives 12.
    const auto firstId = [&]() -> std::optional<long long> {
        if (const auto id = tablesMember(body, "id")) return id;
        for (const char* key : {"list", "relationId"}) {
            if (!body.contains(key) || !body.at(key).is_array() || body.at(key).empty()) continue;
            const Json& first = body.at(key).front();
            if (first.is_object()) return tablesMember(first, "id");
            if (first.is_number_integer()) return first.get<long long>();
        }
        return std::nullopt;
    }();
    for (auto& [id, candidate] : m_shops)
        if (firstId && tableOf(candidate, *firstId)) shop = &candidate;
    // Status 11 undoes a link or a merge, named by the group's own id or by one of its tables.
    if (tablesMember(body, "status") == 11 && firstId) return undoGroup(*firstId);
    // Checked only after the undo, since a group's own id belongs to no table and would be refused
    // here.
    if (!shop) return tablesEnvelope(1404, nullptr, "桌台不存在");

    // Applies one {id, status, dinersNum} entry and gives false for an unknown table. An entry
    // without a status counts as 1, which frees the table.
    const auto applyOne = [&](const Json& entry) {
        const auto id = tablesMember(entry, "id");
        Json* table = id ? tableOf(*shop, *id) : nullptr;
        if (!table) return false;
        const long long status = tablesMember(entry, "status").value_or(1);
        if (status == 1) {
            freeTable(*shop, *table);
        } else {
            (*table)["status"] = status;
            (*table)["dinersNum"] = entry.value("dinersNum", Json());
            // Adds an opening time only if there is none, so a change of status at a table in use
            // does not restart its clock.
            shop->openedAtMs.emplace(*id, m_clock.nowMs());
        }
        return true;
    };

    const long long status = tablesMember(body, "status").value_or(0);
    if (status == 10) {
        // Each entry brings its own status. At an unknown table the work stops with an error, and
        // the entries before it stay applied.
        for (const Json& entry : body.value("list", Json::array()))
            if (!applyOne(entry)) return tablesEnvelope(1404, nullptr, "桌台不存在");
        return tablesOk(true);
    }
    if (status == 8 || status == 9) {
        // All ids are looked up before any table is changed, so one unknown id leaves the whole
        // group as it was.
        std::vector<Json*> tables;
        for (const Json& id : body.value("relationId", Json::array())) {
            Json* table = id.is_number_integer() ? tableOf(*shop, id.get<long long>()) : nullptr;
            if (!table) return tablesEnvelope(1404, nullptr, "桌台不存在");
            tables.push_back(table);
        }
        if (tables.empty()) return tablesEnvelope(1402, nullptr, "参数错误");
        // The first table named is the host, whose status the others take over.
        const Json hostStatus = tables.front()->value("status", Json(2));
        std::string ids;
        for (const Json* table : tables)
            ids += (ids.empty() ? "" : ",") + std::to_string(tablesMember(*table, "id").value_or(0));
        const long long groupId = m_nextGroupId++;
        for (Json* table : tables) {
            if (table != tables.front()) {
                (*table)["status"] = hostStatus;
                // Overwrites on purpose of the group: a joining table counts its time from now
                // even if it was open before, while the host's time runs on.
                shop->openedAtMs[tablesMember(*table, "id").value_or(0)] = m_clock.nowMs();
            }
            if (status == 8) {
                (*table)["isRelation"] = 1;
                (*table)["relationDesk"] = groupId;
                (*table)["relationName"] = tables.front()->value("deskName", "") + "联台";
            } else {
                // Merged tables share the same id text, such as "12,13", which is how they are
                // found again. The host is marked 3 instead of 2 only when the markMergeHost
                // switch is on.
                const bool host = table == tables.front() && m_switches.value("markMergeHost", false);
                (*table)["isRelation"] = host ? 3 : 2;
                (*table)["spellIds"] = ids;
            }
        }
        return tablesOk(true);
    }
    // Any other status: the body itself is the entry.
    if (!applyOne(body)) return tablesEnvelope(1404, nullptr, "桌台不存在");
    return tablesOk(true);
}

SampleAnswer SampleTables::find(const SampleRequest& request)
{
    if (failsNow("find")) return tablesEnvelope(5102, nullptr, "订单查询失败");
    Shop* shop = shopOf(tablesInteger(request.param("shopId")));
    const auto tableId = tablesInteger(request.param("tableId"));
    if (!shop || !tableId) return tablesEnvelope(1402, nullptr, "参数错误");
    std::set<long long> tables{*tableId};
    // Here tableId is a link's group id and is exchanged for the tables linked under it. A group
    // without tables gives an empty list, not an error.
    if (tablesIsTrue(request.param("isFictitious"))) {
        tables.clear();
        for (const Json& table : shop->tables)
            if (tablesMember(table, "relationDesk") == tableId && tablesMember(table, "isRelation") == 1)
                tables.insert(tablesMember(table, "id").value_or(0));
    }
    Json list = Json::array();
    // Orders marked as deleted are returned too, with their isDelete, in the order they are
    // stored.
    for (const Json& order : shop->preOrders)
        if (tables.count(tablesMember(order, "tableId").value_or(0))) list.push_back(order);
    return tablesOk(list);
}

// Replaces the open pre-orders of each table named by what the body holds. The entries are first
// checked and grouped by table, so a bad one is refused before anything is changed.
SampleAnswer SampleTables::save(const SampleRequest& request)
{
    if (failsNow("save")) return tablesEnvelope(5103, nullptr, "订单保存失败");
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_array()) return tablesEnvelope(1402, nullptr, "参数错误");
    // Each table named in the body: its sent and unsent lists are what the body holds for it.
    std::map<long long, std::vector<const Json*>> byTable;
    // Keeps the tables as first named in the body; the map alone would go by id, and new order ids
    // would be given out in that order.
    std::vector<long long> order;
    long long shopId = 0;
    for (const Json& given : body) {
        const auto tableId = tablesMember(given, "tableId");
        const auto shop = tablesMember(given, "shopId");
        if (!tableId || !shop || !shopOf(*shop)) return tablesEnvelope(1402, nullptr, "参数错误");
        shopId = *shop;
        if (!byTable.count(*tableId)) order.push_back(*tableId);
        // Points into `body`, which must therefore stay alive and unchanged until the orders are
        // stored.
        byTable[*tableId].push_back(&given);
    }
    Shop* shop = shopOf(shopId);
    // An empty array names no shop; it succeeds and changes nothing.
    if (!shop) return tablesOk(true);
    for (const long long tableId : order) {
        // Pre-orders marked 1 are kept as they are; the table's others make way for the new ones.
        std::erase_if(shop->preOrders, [&](const Json& stored) {
            const auto state = tablesMember(stored, "isDelete");
            return tablesMember(stored, "tableId") == tableId && state != 1;
        });
        // At most two orders are stored for a table, state 0 before -1. Entries without isDelete
        // count as -1, and those with any other value are not stored.
        for (const long long state : {0LL, -1LL}) {
            Json merged;
            for (const Json* given : byTable[tableId]) {
                if (tablesMember(*given, "isDelete").value_or(-1) != state) continue;
                // The first entry of a state gives the order's other members and the rest add only
                // their details, so entries with 2 and 1 details become one order with 3. Creation
                // time and number are dropped so that storedPreOrder() sets them anew.
                if (merged.is_null()) {
                    merged = *given;
                    merged["details"] = Json::array();
                    merged.erase("createTime");
                    merged.erase("number");
                }
                for (const Json& detail : given->value("details", Json::array())) merged["details"].push_back(detail);
            }
            // Nothing is stored for a state without details, so saving a table with empty lists
            // clears its open orders.
            if (merged.is_null() || merged["details"].empty()) continue;
            merged["isDelete"] = state;
            shop->preOrders.push_back(storedPreOrder(merged, shopId, tableId));
        }
    }
    return tablesOk(true);
}

// Removes every pre-order of the table, those marked as deleted included, and leaves the table's
// status to a separate request.
SampleAnswer SampleTables::deleteAll(const SampleRequest& request)
{
    if (failsNow("delete")) return tablesEnvelope(5106, nullptr, "撤单失败");
    const std::string rest = request.path.substr(std::string("api/order-server/preOrder/deleteAll/").size());
    const std::size_t slash = rest.find('/');
    // The path must end in shop and table: "7/12" is table 12 of shop 7.
    if (slash == std::string::npos) return tablesEnvelope(1402, nullptr, "参数错误");
    Shop* shop = shopOf(tablesInteger(rest.substr(0, slash)));
    const auto tableId = tablesInteger(rest.substr(slash + 1));
    if (!shop || !tableId || !tableOf(*shop, *tableId)) return tablesEnvelope(1404, nullptr, "桌台不存在");
    std::erase_if(shop->preOrders, [&](const Json& stored) { return tablesMember(stored, "tableId") == tableId; });
    return tablesOk(true);
}

// Moves the pre-orders, status, diners and opening time from one table to another in the same
// shop, then frees the old one. The orders keep their ids and numbers.
SampleAnswer SampleTables::updateDeskId(const SampleRequest& request)
{
    if (failsNow("transfer")) return tablesEnvelope(5107, nullptr, "转台失败");
    const auto oldId = tablesInteger(request.param("oldDeskId"));
    const auto newId = tablesInteger(request.param("deskId"));
    Shop* shop = nullptr;
    for (auto& [id, candidate] : m_shops)
        if (oldId && tableOf(candidate, *oldId)) shop = &candidate;
    Json* oldTable = shop ? tableOf(*shop, *oldId) : nullptr;
    Json* newTable = (shop && newId) ? tableOf(*shop, *newId) : nullptr;
    // A move onto the same table is refused too; otherwise the clearing at the end would free the
    // table just filled.
    if (!oldTable || !newTable || oldTable == newTable) return tablesEnvelope(1404, nullptr, "桌台不存在");
    for (Json& stored : shop->preOrders) {
        if (tablesMember(stored, "tableId") != oldId) continue;
        stored["tableId"] = *newId;
        // The name and area sent with the request win over the new table's own.
        stored["deskName"] = request.param("deskName").value_or(newTable->value("deskName", ""));
        stored["areaId"] =
            tablesInteger(request.param("areaId")).value_or(tablesMember(*newTable, "areaId").value_or(0));
        stored["areaName"] = request.param("areaName").value_or(newTable->value("areaName", ""));
    }
    (*newTable)["status"] = oldTable->value("status", Json(2));
    (*newTable)["dinersNum"] = oldTable->value("dinersNum", Json());
    const auto opened = shop->openedAtMs.find(*oldId);
    // The time in use goes along: a table open for ten minutes shows ten minutes at its new place.
    // Without a known opening time it starts now.
    shop->openedAtMs[*newId] = opened != shop->openedAtMs.end() ? opened->second : m_clock.nowMs();
    shop->openedAtMs.erase(*oldId);
    (*oldTable)["status"] = 1;
    (*oldTable)["dinersNum"] = nullptr;
    return tablesOk(true);
}
