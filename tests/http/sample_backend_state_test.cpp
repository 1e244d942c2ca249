// The sample shop behaves as a back end would after the station's actions:
// a paid table is closed, the sample history lies in the last days before the
// back end's start, a new station receives no take-out orders, every ordered
// table holds its dishes and its time runs, a member has one balance, a sale
// paid by card or mobile is listed, the stock query answers the account's own
// shops and counts a stock-in, a restart keeps what the stations chose and
// the live take-out shop's numbers go on after it, and an awaiting take-out
// order reads as awaiting until the shop answers it.

#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Requests to the sample back end as the station of a shop sends them.
class SampleStation
{
public:
    SampleStation(const SampleBackendProcess& backend, int shopId) : m_client(sampleClient(backend))
    {
        m_headers = {{"access-token", SampleBackendProcess::tokenOf(1001).toStdString()},
                     {"shop-id", std::to_string(shopId)}};
    }

    json get(const std::string& path, const httplib::Params& query = {})
    {
        return parsed(m_client.Get(path, query, m_headers));
    }
    json post(const std::string& path, const json& body)
    {
        return parsed(m_client.Post(path, m_headers, body.dump(), "application/json"));
    }

private:
    static json parsed(const httplib::Result& answer)
    {
        return answer ? json::parse(answer->body, nullptr, false) : json();
    }

    httplib::Client m_client;
    httplib::Headers m_headers;
};

json tableOf(const json& state, int id)
{
    for (const json& table : state["data"]["tables"])
        if (table["id"] == id) return table;
    return json();
}

std::set<int> tablesWithPreOrders(const json& state)
{
    std::set<int> tables;
    for (const json& order : state["data"]["preOrders"]) tables.insert(order["tableId"].get<int>());
    return tables;
}

// A paid order of the till: one dish, on a table or none, in cash or from a member's stored value.
json tableSale(std::optional<int> tableId, const char* deskName, double amount, std::optional<int> memberId = {})
{
    json sale = {{"shopId", 101},
                 {"orderType", 1},
                 {"totalPrice", amount},
                 {"paidAmount", amount},
                 {"collection", amount},
                 {"changes", 0.0},
                 {"payWay", memberId ? 3 : 1},
                 {"createTime", "2026-03-05 14:07:09"},
                 {"memberId", memberId ? json(*memberId) : json()},
                 {"details", {{{"name", "宫保鸡丁"}, {"count", 1}, {"price", amount}, {"commodityId", 300001}}}}};
    if (tableId) {
        sale["tableId"] = *tableId;
        sale["deskName"] = deskName;
        sale["areaName"] = "大厅";
    }
    return sale;
}

}  // namespace

TEST(SampleBackendState, APaidTableIsFreeWithoutPreOrdersAndItsOrderKeepsTheTable)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 101);
    const std::string state = "/sample/tables/state?shopId=101";
    const json before = station.get(state);
    ASSERT_EQ(tableOf(before, 1103)["status"], 3);

    struct Case
    {
        const char* what;
        const char* path;
        int tableId;  // a table, or a linked group's own id
        const char* deskName;
        std::optional<int> memberId;
        std::vector<int> closed;  // the tables free afterwards
    };
    const Case cases[] = {
        {"cash on a single table", "/api/order-server/offline/cashPaid", 1103, "A03", {}, {1103}},
        {"stored value on a linked group",
         "/api/order-server/offline/balancePaid",
         9002,
         "包间联台",
         501,
         {1202, 1203}},
        {"cash on a table of a merge", "/api/order-server/offline/cashPaid", 1109, "A09", {}, {1109, 1110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json paid = station.post(c.path, tableSale(c.tableId, c.deskName, 18.0, c.memberId));
        ASSERT_EQ(paid["code"], 0) << paid.dump();
        const json after = station.get(state);
        for (const int id : c.closed) {
            const json table = tableOf(after, id);
            EXPECT_EQ(table["status"], 1) << id;
            EXPECT_TRUE(table.value("dinersNum", json()).is_null()) << id;
            EXPECT_FALSE(table.contains("useTime") && !table["useTime"].is_null()) << id;
            EXPECT_EQ(table["isRelation"], 0) << id;
            EXPECT_EQ(tablesWithPreOrders(after).count(id), 0u) << id;
        }

        // The order tab finds it with the table it came from.
        const json list = station.get("/api/order-server/offline/list",
                                      {{"page", "1"}, {"size", "5"}, {"shopId", "101"}, {"orderType", "0"}});
        const json row = list["data"]["list"][0];
        ASSERT_EQ(row["orderNo"], paid["data"]["orderNo"]);
        const json details = station.get("/api/order-server/offline/id/" + std::to_string(row["orderId"].get<int>()));
        EXPECT_EQ(details["data"]["tableId"], c.tableId);
        EXPECT_EQ(details["data"]["tableNumber"], c.deskName);
    }
    // The other tables keep their state and their dishes.
    const json after = station.get(state);
    EXPECT_EQ(tableOf(after, 1123)["status"], 3);
    EXPECT_EQ(tableOf(after, 1106)["status"], 3);
    EXPECT_EQ(tablesWithPreOrders(after).count(1123), 1u);
    EXPECT_EQ(tablesWithPreOrders(after).count(1106), 1u);

    // A mobile payment closes its table once it is paid, not when its order is made.
    const json made = station.post("/api/order-server/offline/noPaid", tableSale(1123, "A23", 118.0));
    ASSERT_EQ(made["code"], 0) << made.dump();
    EXPECT_EQ(tableOf(station.get(state), 1123)["status"], 3);
    ASSERT_EQ(station.get("/api/order-server/offline/phonePaid",
                          {{"id", std::to_string(made["data"]["id"].get<int>())}})["code"],
              0);
    const json mobile = station.get(state);
    EXPECT_EQ(tableOf(mobile, 1123)["status"], 1);
    EXPECT_EQ(tablesWithPreOrders(mobile).count(1123), 0u);
    EXPECT_EQ(tableOf(mobile, 1106)["status"], 3);

    // A sale without a table touches no table.
    ASSERT_EQ(station.post("/api/order-server/offline/cashPaid", tableSale({}, "", 5.0))["code"], 0);
    EXPECT_EQ(station.get(state)["data"]["tables"], mobile["data"]["tables"]);
}

TEST(SampleBackendState, TheSampleOrdersLieInTheOrderPagesDefaultRangeWhateverTheDay)
{
    // The fixture's own moment, the first second of a year, the last of a leap day, and the real clock.
    const QString moments[] = {QString::fromLatin1(SampleBackendProcess::kTestClock),
                               QStringLiteral("2027-01-01 00:00:01"), QStringLiteral("2028-02-29 23:59:59"), QString()};
    for (const QString& moment : moments) {
        SCOPED_TRACE(moment.isEmpty() ? std::string("the real clock") : moment.toStdString());
        const QDateTime started = moment.isEmpty()
                                      ? QDateTime::currentDateTime()
                                      : QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        SampleBackendProcess backend(moment);
        SampleStation station(backend, 101);
        const auto orders = [&](const httplib::Params& range) {
            httplib::Params query{{"page", "1"}, {"size", "100"}, {"shopId", "101"}, {"orderType", "0"}};
            query.insert(range.begin(), range.end());
            std::map<std::string, std::string> times;
            const json answer = station.get("/api/order-server/offline/list", query);
            for (const json& row : answer["data"]["list"])
                times[row["orderNo"].get<std::string>()] = row["createTime"].get<std::string>();
            return times;
        };
        const auto all = orders({});
        // The order page's first query: the last seven days, today included.
        const QDate today = started.date();
        const auto shown =
            orders({{"startDate", today.addDays(-6).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00"},
                    {"endDate", today.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 23:59:59"}});
        ASSERT_EQ(all.size(), 30u);
        // Every order but the one old sale that shows once an earlier range is picked.
        EXPECT_EQ(shown.size(), all.size() - 1);
        EXPECT_EQ(shown.count("XS190006"), 0u);
        for (const auto& [number, time] : all) {
            const QDateTime created =
                QDateTime::fromString(QString::fromStdString(time), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            ASSERT_TRUE(created.isValid()) << number << " " << time;
            // None lies ahead of the start; the old sale a month before it.
            EXPECT_LE(created.secsTo(started), 35 * 86400) << number << " " << time;
            EXPECT_GE(created.secsTo(started.addSecs(1)), 0) << number << " " << time;
        }
    }
}

TEST(SampleBackendState, ANewStationReceivesNoTakeOutOrdersUntilItSavesItsChoice)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 103);
    const std::string find = "/api/es-server/shop/mac/set/findPosSetting";
    const json fresh = station.get(find, {{"macNo", "bmV3LXN0YXRpb24="}});
    ASSERT_EQ(fresh["code"], 0);
    EXPECT_EQ(fresh["data"], json::array());

    ASSERT_EQ(
        station.post(
            "/api/es-server/shop/mac/set/add",
            {{"macNo", "bmV3LXN0YXRpb24="},
             {"list",
              {{{"type", 0}, {"status", 1}}, {{"type", 1}, {"status", 0}}, {{"type", 2}, {"status", 0}}}}})["code"],
        0);
    const json saved = station.get(find, {{"macNo", "bmV3LXN0YXRpb24="}});
    ASSERT_EQ(saved["data"].size(), 1u);
    EXPECT_EQ(saved["data"][0]["type"], 0);
    // Another new station is still told nothing.
    EXPECT_EQ(station.get(find, {{"macNo", "b3RoZXI="}})["data"], json::array());
}

TEST(SampleBackendState, EveryOrderedTableHoldsItsDishesAndTheTablesTimesRun)
{
    SampleBackendProcess backend(QString{});
    for (const int shop : {101, 103}) {
        SCOPED_TRACE(shop);
        SampleStation station(backend, shop);
        const json state = station.get("/sample/tables/state?shopId=" + std::to_string(shop));
        const std::set<int> withDishes = tablesWithPreOrders(state);
        int ordered = 0;
        for (const json& table : state["data"]["tables"]) {
            if (table["status"] != 3) continue;
            ++ordered;
            EXPECT_EQ(withDishes.count(table["id"].get<int>()), 1u) << table["deskName"];
        }
        EXPECT_EQ(ordered, 9);
        // Every pre-order was made after its table was opened and before the back end started.
        for (const json& order : state["data"]["preOrders"])
            EXPECT_LE(order["createTime"].get<long long>(), QDateTime::currentMSecsSinceEpoch());
    }

    // A table's time in use counts on from what it was at the start.
    SampleStation station(backend, 103);
    const auto useTimeOfA02 = [&] {
        const json page = station.get("/api/es-server/desk/deskList",
                                      {{"shopId", "103"}, {"areaId", "31"}, {"page", "1"}, {"size", "20"}});
        for (const json& table : page["data"]["list"])
            if (table["deskName"] == "A02") return std::stoll(table["useTime"].get<std::string>());
        return -1LL;
    };
    const long long first = useTimeOfA02();
    EXPECT_GE(first, 600);
    EXPECT_TRUE(waitUntil([&] { return useTimeOfA02() > first; }, kWaitLimit, "A02's time running"));
}

TEST(SampleBackendState, EveryMergeAndLinkedGroupIsWholeAndOneShopOffersMobilePayment)
{
    SampleBackendProcess backend(QString{});
    for (const int shop : {101, 103}) {
        SCOPED_TRACE(shop);
        SampleStation station(backend, shop);
        const json state = station.get("/sample/tables/state?shopId=" + std::to_string(shop));
        std::map<std::string, std::set<int>> merges;  // spellIds: the tables that carry them
        std::map<int, std::set<int>> groups;          // relationDesk: its tables
        for (const json& table : state["data"]["tables"]) {
            const int id = table["id"].get<int>();
            const int relation = table.value("isRelation", -1);
            // A host is only marked on the station; the back end names every table of a merge alike.
            EXPECT_TRUE(relation == 0 || relation == 1 || relation == 2) << table["deskName"] << " " << relation;
            if (relation == 2) merges[table["spellIds"].get<std::string>()].insert(id);
            if (relation == 1) groups[table["relationDesk"].get<int>()].insert(id);
        }
        ASSERT_EQ(merges.size(), 2u);
        for (const auto& [spellIds, tables] : merges) {
            SCOPED_TRACE(spellIds);
            // The merge names its host first and then the tables merged into it, each of them carrying it.
            std::set<int> named;
            std::stringstream ids(spellIds);
            for (std::string id; std::getline(ids, id, ',');) named.insert(std::stoi(id));
            EXPECT_GE(named.size(), 2u);
            EXPECT_EQ(named, tables);
            const json page = station.get("/api/es-server/desk/deskList", {{"shopId", std::to_string(shop)},
                                                                           {"spellIds", spellIds},
                                                                           {"capacity", "1"},
                                                                           {"page", "1"},
                                                                           {"size", "40"}});
            std::set<int> listed;
            for (const json& table : page["data"]["list"]) listed.insert(table["id"].get<int>());
            EXPECT_EQ(listed, named);
        }
        for (const auto& [group, tables] : groups) EXPECT_GE(tables.size(), 2u) << group;

        // Mobile payment is open in the retail shop only.
        const json mobile = station.get("/api/es-server/shopCode/getByShopId", {{"shopId", std::to_string(shop)}});
        EXPECT_EQ(mobile["data"]["mobilePaymentFlag"], shop == 101);
        EXPECT_EQ(mobile["data"]["shopCardFlag"], 1);
    }
}

TEST(SampleBackendState, AStoredValueSaleShowsOneBalanceInTheLookUpAndTheArchiveList)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 101);
    const auto lookUp = [&] { return station.get("/api/es-server/shop/member/findByPhone//101/13800000501")["data"]; };
    const auto archiveRow = [&] {
        return station.get("/api/es-server/shop/member/list",
                           {{"key", "13800000501"}, {"page", "1"}, {"size", "20"}})["data"]["list"][0];
    };
    EXPECT_EQ(lookUp()["balance"], 100.0);
    EXPECT_EQ(archiveRow()["balance"], 100.0);
    EXPECT_EQ(archiveRow()["point"], lookUp()["point"]);

    ASSERT_EQ(station.post("/api/order-server/offline/balancePaid", tableSale({}, "", 18.0, 501))["code"], 0);
    const json member = lookUp();
    EXPECT_EQ(member["balance"], 82.0);
    EXPECT_EQ(member["point"], 138.0);
    const json row = archiveRow();
    EXPECT_EQ(row["name"], "陈静");
    EXPECT_EQ(row["balance"], member["balance"]);
    EXPECT_EQ(row["point"], member["point"]);
}

TEST(SampleBackendState, ASaleByCardOrMobileIsListedOnceItIsPaid)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 101);
    const auto listed = [&] {
        std::map<std::string, json> rows;
        const json list = station.get("/api/order-server/offline/list",
                                      {{"page", "1"}, {"size", "100"}, {"shopId", "101"}, {"orderType", "1"}});
        for (const json& row : list["data"]["list"]) rows[row["orderNo"].get<std::string>()] = row;
        return rows;
    };
    const std::size_t before = listed().size();

    // A card sale the cashier confirms, a mobile sale charged to the customer's code, and one never paid.
    json card = tableSale({}, "", 12.5);
    card["payWay"] = 4;
    card["bankName"] = "中国银行";
    json mobile = tableSale({}, "", 8.0);
    mobile["payWay"] = 2;
    mobile["paySoft"] = 0;
    const json cardOrder = station.post("/api/order-server/offline/noPaid", card)["data"];
    const json mobileOrder = station.post("/api/order-server/offline/noPaid", mobile)["data"];
    const json unpaidOrder = station.post("/api/order-server/offline/noPaid", mobile)["data"];
    ASSERT_TRUE(cardOrder.contains("orderNo") && mobileOrder.contains("orderNo") && unpaidOrder.contains("orderNo"));
    EXPECT_EQ(listed().size(), before) << "an order not yet paid is no sale";
    ASSERT_EQ(station.get("/api/order-server/offline/phonePaid",
                          {{"id", std::to_string(cardOrder["id"].get<int>())}})["code"],
              0);
    ASSERT_EQ(station.post("/api/pay-server/pay/passiveSweepPay",
                           {{"authCode", "134567890123456789"}, {"ordId", mobileOrder["id"]}})["code"],
              0);

    const auto rows = listed();
    EXPECT_EQ(rows.size(), before + 2);
    EXPECT_EQ(rows.count(unpaidOrder["orderNo"].get<std::string>()), 0u);
    struct Case
    {
        const char* what;
        json order;
        int payWay;
        double paid;
    };
    for (const Case& c : {Case{"card", cardOrder, 4, 12.5}, Case{"mobile", mobileOrder, 2, 8.0}}) {
        SCOPED_TRACE(c.what);
        const std::string orderNo = c.order["orderNo"].get<std::string>();
        ASSERT_EQ(rows.count(orderNo), 1u);
        const json& row = rows.at(orderNo);
        EXPECT_EQ(row["payWay"], c.payWay);
        EXPECT_EQ(row["isPay"], 1);
        EXPECT_EQ(row["paidAmount"], c.paid);
        // Its details, with the goods, for a reprint or a return; a return is held to what was paid.
        const json details =
            station.get("/api/order-server/offline/id/" + std::to_string(row["orderId"].get<long long>()))["data"];
        EXPECT_EQ(details["orderNo"], orderNo);
        EXPECT_EQ(details["orderOfflineDetail"][0]["name"], "宫保鸡丁");
        json refund = {{"originalOrderNo", orderNo},
                       {"refundAmount", c.paid + 0.01},
                       {"payWay", c.payWay},
                       {"refundDetails", json::array()}};
        EXPECT_EQ(station.post("/api/order-server/offline/refund", refund)["code"], 4103);
        refund["refundAmount"] = c.paid;
        EXPECT_EQ(station.post("/api/order-server/offline/refund", refund)["code"], 0);
    }
}

TEST(SampleBackendState, TheStockQueryNamesTheAccountsShopsAndCountsAnApprovedStockIn)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 101);
    const auto stock = [&](const std::string& barcode) {
        std::vector<std::pair<std::string, double>> rows;
        const json answer = station.get("/api/commodity-server/sPcommodity/queryInventory",
                                        {{"hqId", "100"}, {"barcode", barcode}, {"page", "1"}, {"size", "1000"}});
        for (const json& row : answer["data"]["list"])
            rows.emplace_back(row["shopName"].get<std::string>(), row["inventoryNum"].get<double>());
        return rows;
    };
    using Rows = std::vector<std::pair<std::string, double>>;
    const std::string tea = "6921168558032";
    // The shops of the sample account that sell it, with the stock of their goods.
    EXPECT_EQ(stock(tea), (Rows{{"晓林便利文三路店", 48.0}, {"晓林小馆文二路店", 24.0}}));
    EXPECT_EQ(stock("6901236341582"), (Rows{{"晓林便利湖墅店", 120.0}}));
    EXPECT_EQ(stock("0000000000000"), Rows{});

    const auto stockIn = [&](int status, double qty) {
        return station.post(
            "/api/commodity-server/shopInventory/inBound",
            {{"shopId", 101},
             {"type", 206},
             {"status", status},
             {"list", {{{"commodityId", 200001}, {"barcode", tea}, {"shopId", 101}, {"qty", qty}}}}})["code"];
    };
    // Saved only, the order awaits approval; approved, its goods are in the shop's stock.
    ASSERT_EQ(stockIn(1, 10.0), 0);
    EXPECT_EQ(stock(tea), (Rows{{"晓林便利文三路店", 48.0}, {"晓林小馆文二路店", 24.0}}));
    ASSERT_EQ(stockIn(2, 12.5), 0);
    EXPECT_EQ(stock(tea), (Rows{{"晓林便利文三路店", 60.5}, {"晓林小馆文二路店", 24.0}}));
    // The reset of the stock side forgets it.
    station.post("/sample/stock/reset", json::object());
    EXPECT_EQ(stock(tea), (Rows{{"晓林便利文三路店", 48.0}, {"晓林小馆文二路店", 24.0}}));
}

TEST(SampleBackendState, ARestartKeepsTheStationsBindingsAndReceivingChoicesAndNothingElse)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.filePath(QStringLiteral("stations.json"));
    const std::string macNo = "a2VwdC1zdGF0aW9u";
    const auto choices = [&](SampleStation& station) {
        return station.get("/api/es-server/shop/mac/set/findPosSetting", {{"macNo", macNo}})["data"];
    };
    std::string paidOrderNo;
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        ASSERT_EQ(station.post("/api/es-server/shop/mac/bind", {{"shopId", 103}, {"macNo", macNo}})["code"], 0);
        ASSERT_EQ(
            station.post(
                "/api/es-server/shop/mac/set/add",
                {{"macNo", macNo},
                 {"list",
                  {{{"type", 0}, {"status", 1}}, {{"type", 1}, {"status", 0}}, {{"type", 2}, {"status", 0}}}}})["code"],
            0);
        const json paid = station.post("/api/order-server/offline/cashPaid", tableSale({}, "", 5.0));
        paidOrderNo = paid["data"]["orderNo"].get<std::string>();
    }
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        // The station is still bound to its shop and still receives take-out orders.
        EXPECT_EQ(station.get("/api/es-server/shop/mac/bindInfo", {{"macNo", macNo}})["data"]["shop_id"], 103);
        const json received = choices(station);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0]["type"], 0);
        // What it sold is gone: the sample starts afresh.
        const json list = station.get("/api/order-server/offline/list",
                                      {{"page", "1"}, {"size", "100"}, {"shopId", "103"}, {"orderType", "0"}});
        for (const json& row : list["data"]["list"]) EXPECT_NE(row["orderNo"], paidOrderNo);
        // Unbound and switched off, it stays so after the next restart.
        ASSERT_EQ(
            station.post(
                "/api/es-server/shop/mac/set/add",
                {{"macNo", macNo},
                 {"list",
                  {{{"type", 0}, {"status", 0}}, {{"type", 1}, {"status", 0}}, {{"type", 2}, {"status", 0}}}}})["code"],
            0);
        httplib::Client client = sampleClient(backend);
        client.Patch("/api/es-server/shop/mac/unbundled",
                     {{"access-token", SampleBackendProcess::tokenOf(1001).toStdString()}},
                     json({{"macNo", macNo}}).dump(), "application/json");
    }
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        EXPECT_TRUE(station.get("/api/es-server/shop/mac/bindInfo", {{"macNo", macNo}})["data"].is_null());
        EXPECT_EQ(choices(station), json::array());
    }

    // A kept file that is no JSON object is reported and left as it is; the back end starts afresh.
    QFile bad(kept);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not json");
    bad.close();
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        ASSERT_EQ(station.post("/api/es-server/shop/mac/bind", {{"shopId", 103}, {"macNo", macNo}})["code"], 0);
        EXPECT_EQ(station.get("/api/es-server/shop/mac/bindInfo", {{"macNo", macNo}})["data"]["shop_id"], 103);
    }
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), QByteArray("not json"));
}

TEST(SampleBackendState, TheLiveShopsTakeOutNumbersGoOnAfterARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.filePath(QStringLiteral("stations.json"));
    const std::string settings = "/api/es-server/wechat/getMiniproparmSetting";
    const std::string list = "/api/order-server/takeOutOrder/list-take-out-food-order";
    const std::string decide = "/api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse";
    // Every number the live shop lists, with its status.
    const auto listed = [&](SampleStation& station) {
        std::map<std::string, json> numbers;
        const json answer = station.get(list, {{"page", "1"}, {"size", "200"}});
        for (const json& row : answer["data"]["list"]) numbers[row["orderNo"].get<std::string>()] = row["status"];
        return numbers;
    };
    std::map<std::string, json> before;
    std::string accepted;
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        station.post("/sample/takeout/switches", {{"liveEveryMs", 0}});
        // Two arrivals, the first accepted by the shop.
        for (int poll = 0; poll < 2; ++poll) station.get(settings);
        before = listed(station);
        for (const auto& [number, status] : before)
            if (number.size() > 4 && number.compare(number.size() - 4, 4, "9001") == 0) accepted = number;
        ASSERT_FALSE(accepted.empty());
        ASSERT_EQ(station.get(decide, {{"orderNo", accepted}, {"optState", "1"}})["code"], 0);
        before = listed(station);
    }
    {
        SampleBackendProcess backend(QString{}, QString{}, kept);
        SampleStation station(backend, 103);
        // What the station saw is there as it left it.
        EXPECT_EQ(listed(station), before);
        // The next arrival comes under a number never handed out before.
        station.post("/sample/takeout/switches", {{"liveEveryMs", 0}});
        station.get(settings);
        const std::map<std::string, json> after = listed(station);
        std::vector<std::string> fresh;
        for (const auto& [number, status] : after)
            if (!before.contains(number)) fresh.push_back(number);
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(after.at(fresh[0]), 2) << fresh[0];
        EXPECT_EQ(fresh[0].substr(fresh[0].size() - 4), "9003");
    }
}

TEST(SampleBackendState, AnAwaitingTakeOutOrderOpensAsAwaitingAndTheShopsAnswerShows)
{
    SampleBackendProcess backend;
    SampleStation station(backend, 101);
    const std::string details = "/api/order-server/takeOutOrder/get-take-out-food-order-info";
    const auto listedStatus = [&](const std::string& orderNo, const char* status) {
        httplib::Params query{{"page", "1"}, {"size", "200"}};
        if (*status) query.emplace("status", status);
        const json list = station.get("/api/order-server/takeOutOrder/list-take-out-food-order", query);
        for (const json& row : list["data"]["list"])
            if (row["orderNo"] == orderNo) return row["status"];
        return json();
    };
    const std::string first = "TO20261215000001";
    const std::string second = "TO20261215000002";
    for (const std::string& orderNo : {first, second}) {
        EXPECT_EQ(listedStatus(orderNo, ""), 2);
        EXPECT_EQ(station.get(details, {{"orderNo", orderNo}})["data"]["status"], 2) << orderNo;
    }

    // Accepted and refused, each leaves the awaiting list and shows its new status.
    const std::string decide = "/api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse";
    ASSERT_EQ(station.get(decide, {{"orderNo", first}, {"optState", "1"}})["code"], 0);
    ASSERT_EQ(station.get(decide, {{"orderNo", second}, {"optState", "2"}})["code"], 0);
    EXPECT_EQ(station.get(details, {{"orderNo", first}})["data"]["status"], 5);
    EXPECT_EQ(station.get(details, {{"orderNo", second}})["data"]["status"], 4);
    EXPECT_EQ(listedStatus(first, ""), 5);
    EXPECT_EQ(listedStatus(second, "4"), 4);
    EXPECT_TRUE(listedStatus(first, "2").is_null());
    EXPECT_EQ(station.get(decide, {{"orderNo", first}, {"optState", "1"}})["code"], 5006);

    // Where the back end accepts orders by itself, the details say it did.
    station.post("/sample/takeout/switches", {{"receipt", 1}});
    EXPECT_EQ(station.get(details, {{"orderNo", "TO20261215000003"}})["data"]["status"], 10);
}
