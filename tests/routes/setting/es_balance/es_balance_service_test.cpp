// The back-end calls of the scale pages: the weighed goods and the hot keys,
// as requested and as read, against the scripted back end and the sample shop.

#include "scale_fixture.h"

#include "http/http_error.h"
#include "http/http_manager.h"
#include "routes/setting/es_balance/es_balance_service.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/sample_backend_process.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

namespace {

using nlohmann::json;

// Points the shared HttpManager at a scripted server and stores shopId 88 and hqId 7 first,
// because the expected requests carry both numbers.
class ScaleServiceTest : public ScaleTest
{
protected:
    void SetUp() override
    {
        ScaleTest::SetUp();
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 88);
        SpUtil::putInt("hqId", 7);
        HttpManager::instance().init(server.baseUrl());
        // A check that answers true keeps the outcome independent of the machine's own network.
        HttpManager::instance().setConnectivityCheck([] { return true; });
    }
    void TearDown() override
    {
        HttpManager::instance().setConnectivityCheck({});
        SpUtil::resetForTesting();
        ScaleTest::TearDown();
    }
    ScriptedServer server;
};

}  // namespace

TEST_F(ScaleServiceTest, WeighedGoodsAreAskedAsOnePageOfTypeTwo)
{
    // The second goods has only a name, so that a missing barcode must read as nullopt and not as
    // an empty text.
    server.on("GET", "/api/commodity-server/sPcommodity/findCommodityList",
              ScriptedAnswer::ok({{"total", 2},
                                  {"list", json::array({{{"name", "苹果"}, {"barcode", "12"}, {"sellPrice", 12.5}},
                                                        {{"name", "梨"}}})}}));
    const std::vector<GoodsInfo> goods = awaitTask(EsBalanceService::queryWeighedGoods());
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].sellPrice, 12.5_amt);
    EXPECT_EQ(goods[1].barcode, std::nullopt);
    // Vectors of pairs compare in order, so a changed parameter order fails here just as a changed
    // value does.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"page", "1"},    {"size", "9999"}, {"hqId", "7"},      {"isHq", "false"},
        {"shopId", "88"}, {"type", "2"},    {"systemType", "1"}};
    EXPECT_EQ(server.lastRequest().query, expected);
}

TEST_F(ScaleServiceTest, HotKeysOfTheShopAndFailures)
{
    server.on("GET", "/api/commodity-server/plu/list/88",
              ScriptedAnswer::ok(json::array({{{"hotKey", 1}, {"plu", "0001"}, {"name", "苹果"}}, {{"hotKey", 2}}})));
    const std::vector<WeightGoodsHotkeyModel> keys = awaitTask(EsBalanceService::queryHotKeys());
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].plu, std::nullopt);
    // The target includes the query, while the route above was scripted by its path alone; size=71
    // is therefore checked only here.
    EXPECT_EQ(server.lastRequest().target, "/api/commodity-server/plu/list/88?size=71");

    // An answer that is not a list gives no keys; a refusal fails with its message.
    server.on("GET", "/api/commodity-server/plu/list/88", ScriptedAnswer::ok(json::object()));
    EXPECT_TRUE(awaitTask(EsBalanceService::queryHotKeys()).empty());
    // Scripting the same route again replaces its answer: the three calls meet a list, an object
    // and a refusal in turn.
    server.on("GET", "/api/commodity-server/plu/list/88", ScriptedAnswer::failure(1001, "门店不存在"));
    try {
        awaitTask(EsBalanceService::queryHotKeys());
        // Without this line a call that returned normally would skip the catch and the test would
        // pass.
        ADD_FAILURE() << "a refusal must fail the call";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.message, QStringLiteral("门店不存在"));
    }
}

TEST_F(ScaleServiceTest, TheSampleShopServesItsWeighedGoodsAndHotKeys)
{
    SampleBackendProcess backend;
    // This second init turns the shared manager away from the scripted server of SetUp.
    HttpManager::instance().init(backend.baseUrl());
    SpUtil::putInt("shopId", 101);
    SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
    HttpManager::instance().setCookies();
    const std::vector<GoodsInfo> goods = awaitTask(EsBalanceService::queryWeighedGoods());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(goods.empty());
    for (const GoodsInfo& g : goods) EXPECT_EQ(g.type, 2) << g.name.value_or("");
    const std::vector<WeightGoodsHotkeyModel> keys = awaitTask(EsBalanceService::queryHotKeys());
    ASSERT_EQ(keys.size(), 5u);
    // Hot key numbers need not follow the position: the fifth entry, index 4, is key 12.
    EXPECT_EQ(keys[4].hotKey, 12);
}
