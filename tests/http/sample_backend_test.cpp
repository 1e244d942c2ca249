// The sample shop program that scripts/run starts, driven through the client.

#include "http_fixture.h"
#include "models/common_bean.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// Runs the sample back end as a process of its own and checks it by two roads. The client's
// HttpManager, pointed at it in SetUp, carries the log-in, station and goods requests. The
// take-out tests go round the manager with plain httplib requests from asShop, or raw sockets, so
// they can name the shop per request. The back end keeps state between requests (bindings,
// switches, arrived orders), so the steps within a test depend on their order. gtest builds a new
// fixture for each test, and m_backend with it.
class SampleBackendTest : public HttpFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so nothing it does to the manager can replace the address
        // given on the next line.
        HttpFixture::SetUp();
        manager().init(m_backend.baseUrl());
    }

    void logIn(const QString& token)
    {
        // setCookies takes no argument, so the token has to be in the store before it is called.
        SpUtil::putString(QStringLiteral("accessToken"), token);
        manager().setCookies();
    }

    // A request to the sample back end as the station of a shop sends it.
    nlohmann::json asShop(int shopId, const std::string& method, const std::string& path, const std::string& body = {})
    {
        // A client made for this call alone closes its connection on return, so asShop leaves none
        // of the back end's workers occupied.
        httplib::Client client = sampleClient(m_backend);
        // The session is that of user 1001 whatever the shop; the shop is chosen by the header
        // alone.
        const httplib::Headers headers{{"access-token", SampleBackendProcess::tokenOf(1001).toStdString()},
                                       {"shop-id", std::to_string(shopId)}};
        // Anything other than exactly "POST" goes out as a GET, and its body is then dropped.
        const auto answer =
            method == "POST" ? client.Post(path, headers, body, "application/json") : client.Get(path, headers);
        // No answer gives a null value, and a body that is not JSON gives a discarded value
        // instead of an exception. The HTTP status is not looked at.
        return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    }

    // Being a member, it is built before SetUp and destroyed after TearDown, so its address stays
    // valid for the whole test.
    SampleBackendProcess m_backend;
};

TEST_F(SampleBackendTest, ACashierLogsInAndFindsTheAccountsShops)
{
    const QString shops = QStringLiteral("api/es-server/shop/shopListByUserName");
    const Json who = Json::parse(R"({"userName":"13800000000"})");

    const Reported wrong = call(Method::post, QStringLiteral("api/login"), nullptr,
                                Json::parse(R"({"username":"13800000000","password":"x"})"));
    ASSERT_TRUE(wrong.error);
    // This "1001" is an error code in text; the 1001 expected below is the user's id, a number.
    // The two have nothing to do with each other.
    EXPECT_EQ(wrong.error->code, QStringLiteral("1001"));

    const Reported login = call(Method::post, QStringLiteral("api/login"), nullptr,
                                Json::parse(R"({"username":"13800000000","password":"123456"})"));
    ASSERT_FALSE(login.error) << login.error->toString().toStdString();
    EXPECT_EQ(login.value->at("userId"), 1001);

    // Without the session token the back end says the session is gone.
    expectError(awaitJson(manager().getAsync(QString(), shops, who)), "-1", "登录已失效，请重新登录");
    // Exactly one: the refused password above must not be counted as a lost session.
    EXPECT_EQ(unauthorizedCount(), 1);

    // The token comes from the login answer, not from tokenOf, so the list below also proves that
    // the issued token is accepted.
    logIn(QString::fromStdString(login.value->at("accessToken").get<std::string>()));
    const auto list = await(manager().getAsync<Json>(QString(), shops, who));
    ASSERT_TRUE(list.value) << list.error->toString().toStdString();
    ASSERT_EQ(list.value->size(), 4u);
    EXPECT_EQ(list.value->at(1).at("shop_id"), 101);
    EXPECT_EQ(list.value->at(1).at("shop_name"), "晓林便利文三路店");
    EXPECT_EQ(list.value->at(3).at("shop_id"), 103);
}

TEST_F(SampleBackendTest, AStationIsBoundToAShopAndPagesThroughItsGoods)
{
    logIn(SampleBackendProcess::tokenOf(1001));
    const Json station = Json::parse(R"({"macNo":"c2FtcGxlLXN0YXRpb24="})");
    // An unbound station is answered with a value that is JSON null, not with an error. This has
    // to be asked before the bind request below changes the answer.
    EXPECT_EQ(
        *awaitJson(manager().getAsync(QString(), QStringLiteral("api/es-server/shop/mac/bindInfo"), station)).value,
        nullptr);
    ASSERT_FALSE(awaitJson(manager().postAsync(QStringLiteral("api/es-server/shop/mac/bind"),
                                               Json::parse(R"({"shopId":101,"macNo":"c2FtcGxlLXN0YXRpb24=","status":1,
                                                               "macType":2,"systemType":2})")))
                     .error);
    const Reported bound =
        awaitJson(manager().getAsync(QString(), QStringLiteral("api/es-server/shop/mac/bindInfo"), station));
    ASSERT_TRUE(bound.value);
    EXPECT_EQ(bound.value->at("shop_id"), 101);

    // The size is far above the number of categories, so that one page holds them all.
    const Json categoryQuery = Json::parse(R"({"page":1,"size":9999,"shopId":101,"systemType":1})");
    const PageModel categories = PageModel::fromJson(
        *awaitJson(
             manager().getAsync(QString(), QStringLiteral("api/commodity-server/category/categoryList"), categoryQuery))
             .value);
    ASSERT_TRUE(categories.list);
    EXPECT_EQ(categories.list->size(), 5u);

    const auto goodsPage = [&](int page, std::optional<int> category) {
        Json query = Json::parse(R"({"page":1,"size":20,"shopId":101,"type":null,"parentId":null,"systemType":1,
                                     "isStop":true,"queryStockTakingStatus":false,"key":null})");
        // The page in the template text is a placeholder. Without a category parentId stays null;
        // -1 is sent as it stands.
        query["page"] = page;
        if (category) query["parentId"] = *category;
        const Reported answer = awaitJson(manager().getAsync(
            QStringLiteral("tag"), QStringLiteral("api/commodity-server/sPcommodity/findList"), query));
        return PageModel::fromJson(*answer.value);
    };
    const PageModel first = goodsPage(1, -1);
    // Two pages of 20 mean a total from 21 to 40, and the second page must hold the rest: a total
    // of 33 would leave 13.
    EXPECT_EQ(first.pages, 2);
    EXPECT_EQ(first.list->size(), 20u);
    const PageModel second = goodsPage(2, -1);
    EXPECT_EQ(second.list->size(), static_cast<std::size_t>(*first.total - 20));
    const PageModel teas = goodsPage(1, 11);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(teas.list->empty());
    for (const Json& goods : *teas.list) EXPECT_EQ(goods.at("childId"), 11);

    // A weighed-goods label is found by its goods part.
    const Reported scan =
        awaitJson(manager().getAsync(QString(), QStringLiteral("api/commodity-server/sPcommodity/scan"),
                                     Json::parse(R"({"shopId":101,"barcode":"2200002012340","activity":true})")));
    ASSERT_TRUE(scan.value);
    ASSERT_EQ(scan.value->at("list").size(), 1u);
    EXPECT_EQ(scan.value->at("list").at(0).at("name"), "香蕉");

    EXPECT_TRUE(awaitTask(manager().getRawData()).contains(QStringLiteral("用户协议")));
}

TEST_F(SampleBackendTest, TheRestaurantShopsTakeOutCounterHoldsRecentOrdersOfEveryStatusAndNewOnesArrive)
{
    const std::string list = "/api/order-server/takeOutOrder/list-take-out-food-order";
    const std::string settings = "/api/es-server/wechat/getMiniproparmSetting";
    // Keeps the order of the answer, so index 0 is the first row of the list.
    const auto numbersOf = [](const nlohmann::json& answer) {
        std::vector<std::string> numbers;
        for (const nlohmann::json& row : answer["data"]["list"]) numbers.push_back(row["orderNo"].get<std::string>());
        return numbers;
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        // The length is compared first because the subtraction is unsigned and would wrap round
        // for a text shorter than the ending.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };

    // Before any poll: the stored orders, moved so that the newest came in minutes ago.
    const nlohmann::json all = asShop(103, "GET", list + "?page=1&size=50");
    // A set drops repeats, so this checks which statuses occur and not how many orders have each.
    // The list is read before the first settings request, since that request is the poll that
    // brings orders in.
    std::set<int> statuses;
    for (const nlohmann::json& row : all["data"]["list"]) statuses.insert(row["status"].get<int>());
    EXPECT_EQ(statuses, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    const QDateTime newest =
        QDateTime::fromString(QString::fromStdString(all["data"]["list"][0]["createTime"].get<std::string>()),
                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // secsTo is signed: an order dated in the future gives a negative age and fails, as does one
    // older than ten minutes.
    const qint64 age = newest.secsTo(QDateTime::currentDateTime());
    EXPECT_TRUE(age >= 0 && age <= 600) << age;

    // The first poll: an order awaiting the shop arrives, and the station is told to accept by hand.
    EXPECT_EQ(asShop(103, "GET", settings)["data"]["receipt"], 0);
    const std::vector<std::string> awaiting = numbersOf(asShop(103, "GET", list + "?status=2&page=1&size=100"));
    ASSERT_EQ(awaiting.size(), 3u);
    EXPECT_TRUE(endsWith(awaiting[0], "9001")) << awaiting[0];

    // The next, once due: accepted by the back end, done once the station fetched it.
    asShop(103, "POST", "/sample/takeout/switches", R"({"liveEveryMs": 0})");
    // With an interval of 0 the next arrival is due at once, so this single poll brings it without
    // a wait.
    EXPECT_EQ(asShop(103, "GET", settings)["data"]["receipt"], 1);
    const std::vector<std::string> next = numbersOf(asShop(103, "GET", list + "?status=2&page=1&size=100"));
    ASSERT_EQ(next.size(), 4u);
    EXPECT_TRUE(endsWith(next[0], "9002")) << next[0];
    // Fetching the details is itself a step: the order was just listed under status 2, and this
    // request is answered with status 10.
    const std::string details = "/api/order-server/takeOutOrder/get-take-out-food-order-info?orderNo=" + next[0];
    EXPECT_EQ(asShop(103, "GET", details)["data"]["status"], 10);
    EXPECT_EQ(asShop(103, "GET", settings)["data"]["receipt"], 0);

    // Arrivals stop while five orders await the shop.
    for (int poll = 0; poll < 6; ++poll) asShop(103, "GET", settings);
    // Six polls are more than it takes to get from the earlier three or four orders to five, so a
    // count of exactly 5 shows the limit and not a lack of polls.
    EXPECT_EQ(numbersOf(asShop(103, "GET", list + "?status=2&page=1&size=100")).size(), 5u);

    // The retail shop keeps the tests' lists; shop 102, there to be seen
    // empty, has no order whatever is asked, its station's poll included.
    const auto emptyIn102 = [&](const char* when) {
        for (const char* query : {"?page=1&size=50", "?status=2&page=1&size=100", "?status=10&page=1&size=10"}) {
            const nlohmann::json answer = asShop(102, "GET", list + query);
            EXPECT_EQ(answer["data"]["total"], 0) << when << query;
            EXPECT_TRUE(answer["data"]["list"].empty()) << when << query;
        }
    };
    // The total counts every match, not the rows of the page: 120 with a page size of 10. It is
    // read before storeList changes what shop 101 answers.
    EXPECT_EQ(asShop(101, "GET", list + "?status=2&page=1&size=10")["data"]["total"], 120);
    emptyIn102("the awaiting list: ");
    asShop(101, "POST", "/sample/takeout/switches", R"({"storeList": true})");
    EXPECT_EQ(asShop(101, "GET", list + "?page=1&size=50")["data"]["total"], 11);
    // Asked again after the switch, to show that storeList set through shop 101 brings nothing
    // into shop 102.
    emptyIn102("the stored orders: ");
}

// Each connection a client keeps open and each answer a test holds back takes
// one of the back end's workers while it lasts: a request beside more of them
// than a client keeps (six a server for the program's) is answered all the same.
TEST_F(SampleBackendTest, ARequestBesideManyHeldOnesIsAnswered)
{
    asShop(101, "POST", "/sample/takeout/switches", R"({"holdActions": true})");
    // Written without the leading slash because it is compared with the recorded path below; the
    // request line adds the slash itself.
    const std::string pickUp = "api/order-server/takeOutOrder/user-pick-up-goods";
    // Raw request text lets one thread send many requests without waiting for answers. The zero
    // Content-Length tells the server that the request ends at the blank line.
    const QByteArray request = QByteArray::fromStdString(
        "POST /" + pickUp + "?orderNo=WM-none HTTP/1.1\r\nHost: 127.0.0.1\r\naccess-token: " +
        SampleBackendProcess::tokenOf(1001).toStdString() + "\r\nshop-id: 101\r\nContent-Length: 0\r\n\r\n");
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 16; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(m_backend.port()));
        ASSERT_TRUE(socket->waitForConnected(int(std::chrono::milliseconds(kWaitLimit).count())));
        socket->write(request);
        // write() may leave the bytes in Qt's buffer until an event loop runs; this wait pushes
        // them out now.
        ASSERT_TRUE(socket->waitForBytesWritten(int(std::chrono::milliseconds(kWaitLimit).count())));
        held.push_back(std::move(socket));
    }
    // All of them wait at the gate, where the back end has recorded them, and
    // the record is read beside them.
    const auto heldNow = [&] {
        int count = 0;
        const nlohmann::json record = asShop(101, "GET", "/sample/takeout/recorded");
        // A missing or unreadable answer counts as nothing held, so waitUntil simply asks again.
        if (!record.contains("data")) return 0;
        for (const nlohmann::json& recorded : record["data"]["requests"])
            if (recorded["path"] == pickUp) ++count;
        return count;
    };
    // The release waits until all 16 are recorded; otherwise a late request might never have been
    // held, and the test would prove less.
    ASSERT_TRUE(waitUntil([&] { return heldNow() == 16; }, kWaitLimit, "every request held at the gate"));

    asShop(101, "POST", "/sample/takeout/release");
    for (const auto& socket : held) {
        // bytesAvailable is asked first because waitForReadyRead reports new data only, and the
        // answer may already be buffered. The short 10 ms wait leaves the overall limit to
        // waitUntil.
        EXPECT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0 || socket->waitForReadyRead(10); }));
        EXPECT_TRUE(socket->readAll().startsWith("HTTP/1.1 200"));
    }
}
