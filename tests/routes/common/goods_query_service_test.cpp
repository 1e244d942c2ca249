// The goods list query against the local test back end.

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "common/global.h"
#include "http/http_error.h"
#include "http/http_manager.h"
#include "routes/common/service/goods_query_service.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

using nlohmann::json;

namespace {

const char* kPath = "/api/commodity-server/sPcommodity/findCommodityList";

// The scripted server is a member, so it exists before SetUp asks for its address and is new for
// each test. Answers and recorded requests don't carry over.
class GoodsQueryServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        // The service takes the shop from the stored settings and not from a parameter, so 101
        // must turn up in the query.
        SpUtil::putInt("shopId", 101);
        HttpManager::instance().init(server.baseUrl());
        // The real check is replaced so that the result doesn't depend on the network of the
        // machine that runs the tests.
        HttpManager::instance().setConnectivityCheck([] { return true; });
    }
    void TearDown() override { SpUtil::resetForTesting(); }

    // A null argument leaves the list out of the page altogether instead of sending it as null.
    // The total is fixed at 2, whatever the length of the list.
    void answerGoods(json list)
    {
        json page = {{"total", 2}, {"pages", 1}};
        if (!list.is_null()) page["list"] = std::move(list);
        server.on("GET", kPath, ScriptedAnswer::ok(page));
    }

    ScriptedServer server;
};

// The login flag and the member record are separate parts of the state, so a test can clear the
// flag and keep the record.
TillMemberState loggedIn(int64_t level)
{
    MemberInfoBean member;
    member.emlId = level;
    member.phone = "13800000000";
    return TillMemberState{true, member};
}

}  // namespace

TEST_F(GoodsQueryServiceTest, AllGoodsWithoutMemberAppendsToTheGivenList)
{
    answerGoods(json::array({{{"id", 1}, {"name", "可乐"}, {"sellPrice", 3}}, {{"id", 2}, {"name", "雪碧"}}}));
    // One entry is already in the list, so the test can tell appending from replacing.
    std::vector<GoodsBean> goods(1);
    goods[0].id = 99;

    awaitTask(GoodsService::queryGoodsList(goods, TillMemberState{}));

    ASSERT_EQ(goods.size(), 3u);
    EXPECT_EQ(goods[0].id, 99);
    EXPECT_EQ(goods[1].name, "可乐");
    EXPECT_EQ(goods[1].sellPrice, 3_amt);
    EXPECT_EQ(goods[2].id, 2);

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    // The pairs are compared as a sequence: the order of the parameters counts, and an extra one
    // fails the test.
    std::vector<std::pair<std::string, std::string>> expected = {{"page", "1"},
                                                                 {"size", "9999"},
                                                                 {"shopId", "101"},
                                                                 {"login", "false"},
                                                                 {"systemType", "1"},
                                                                 {"isStop", "true"},
                                                                 {"queryStockTakingStatus", "false"}};
    EXPECT_EQ(request.query, expected) << "null parameters (parentId, key, memberLevel) are not sent";
}

TEST_F(GoodsQueryServiceTest, CategoryAndKeyForALoggedInMember)
{
    answerGoods(json::array());
    std::vector<GoodsBean> goods;
    awaitTask(GoodsService::queryGoodsList(goods, loggedIn(3), 5, std::string("可")));
    EXPECT_TRUE(goods.empty());

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue("parentId"), "5");
    EXPECT_EQ(request.queryValue("login"), "true");
    EXPECT_EQ(request.queryValue("memberLevel"), "3");
    // The key comes back as the same character, so it was encoded for the address and decoded by
    // the server without loss.
    EXPECT_EQ(request.queryValue("key"), "可");

    // A member record kept after a log-out does not price the goods.
    TillMemberState loggedOut = loggedIn(3);
    loggedOut.isMemberLogin = false;
    awaitTask(GoodsService::queryGoodsList(goods, loggedOut));
    EXPECT_FALSE(server.lastRequest().hasQuery("memberLevel"));
    EXPECT_EQ(server.lastRequest().queryValue("login"), "false");
}

TEST_F(GoodsQueryServiceTest, OneListCollectsSeveralCategories)
{
    // The answer is computed from the request: category 2 gives a goods item with id 20. The ids
    // in the list thus show which categories were asked for.
    server.on("GET", kPath, [](const RecordedRequest& request) {
        const std::string category = request.queryValue("parentId");
        return ScriptedAnswer::ok({{"pages", 1}, {"list", json::array({{{"id", std::stoi(category) * 10}}})}});
    });
    std::vector<GoodsBean> goods;
    // Each query is awaited before the next one starts, so the results stand in category order:
    // 10, 20, 30. The list is filled through a reference and must live until its task is done.
    for (int64_t category : {1, 2, 3}) awaitTask(GoodsService::queryGoodsList(goods, TillMemberState{}, category));
    ASSERT_EQ(goods.size(), 3u);
    EXPECT_EQ(goods[0].id, 10);
    EXPECT_EQ(goods[2].id, 30);
}

TEST_F(GoodsQueryServiceTest, AnswerWithoutListAppendsNothing)
{
    answerGoods(nullptr);
    std::vector<GoodsBean> goods(2);
    awaitTask(GoodsService::queryGoodsList(goods, TillMemberState{}));
    EXPECT_EQ(goods.size(), 2u);
}

TEST_F(GoodsQueryServiceTest, FailuresReachTheCallerAndAppendNothing)
{
    struct Case
    {
        const char* name;
        ScriptedAnswer answer;
        // An empty code means that only the kind of the failure is checked, not its code.
        std::string code;
    };
    const std::vector<Case> cases = {
        {"back-end failure", ScriptedAnswer::envelope(1001, nullptr, "店铺不存在"), "1001"},
        {"session no longer valid", ScriptedAnswer::envelope(-1, nullptr, "请重新登录"), "-1"},
        {"server error", ScriptedAnswer::empty(500), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new answer takes the place of the one from the previous case on the same path.
        server.on("GET", kPath, c.answer);
        std::vector<GoodsBean> goods(1);
        try {
            awaitTask(GoodsService::queryGoodsList(goods, TillMemberState{}));
            // Reached only when the query returned normally. It throws nothing itself, so the
            // handler below can't hide the missing failure.
            ADD_FAILURE() << "no failure";
        } catch (const HttpError& error) {
            if (!c.code.empty()) {
                EXPECT_EQ(error.code.value_or("").toStdString(), c.code);
            }
        }
        // The entry that was there before the query must still be the only one.
        EXPECT_EQ(goods.size(), 1u);
    }

    // A goods item of the wrong kind fails the whole page: nothing is appended.
    answerGoods(json::array({{{"id", 1}}, {{"id", "2"}}}));
    std::vector<GoodsBean> goods;
    // The first item is valid and the second has a text as its id, so the items must all be
    // converted before the first one is appended.
    EXPECT_THROW(awaitTask(GoodsService::queryGoodsList(goods, TillMemberState{})), HttpError);
    EXPECT_TRUE(goods.empty());
}
