// The stock cart against the sample shop: adds (a line each, the quantity
// asked unless a weight is known, the line the cart's own copy), the counters
// and totals exact in decimal, the stock-in order key by key when saved or
// approved, the submission cancelled, closed, refused, asked twice or made on
// an empty cart, and the hand-over refused while lines wait.

#include "routes/setting/management/stock_fixture.h"

#include <functional>
#include <map>
#include <regex>

#include "framework/translations.h"
#include "routes/user/controller/work_bench_controller.h"
#include "support/await_task.h"
#include "models/amount.h"
#include "support/amount_literal.h"

using json = nlohmann::ordered_json;

namespace {

// Drives the stock cart without its dialogs: a test puts the quantity answers and the confirmation
// choice into the fixture, and the cart's two askers read them when it calls back. Adding a record
// then yields a line or nothing, and submitting sends an order to the sample back end, which the
// tests read back as recorded JSON. Answers have to be set before the call that needs them.
// Counters for questions, confirmations and overlay calls show which steps the cart really took.
GoodsBean stockGoods(int64_t id, std::optional<double> cost, int64_t type = 1,
                     std::optional<Amount> number = std::nullopt)
{
    GoodsBean goods;
    goods.id = id;
    goods.name = "货品" + std::to_string(id);
    goods.barcode = "690" + std::to_string(id);
    goods.type = type;
    goods.commodityCost = cost;
    goods.sellPrice = 9.9_amt;
    goods.number = number;
    goods.shopId = 101;
    return goods;
}

// Extra type 2 marks an add-on, while the cart gives its main lines type 1. The number is set here
// because the quantity dialog is answered for the main goods only.
GoodsBean addOn(int64_t id, double cost, Amount number)
{
    GoodsBean line = stockGoods(id, cost);
    line.number = number;
    line.commodityExtraType = 2;
    return line;
}

}  // namespace

class StockCartTest : public StockTest
{
protected:
    // The base set-up comes first: it starts the preferences, the connection and the shared
    // controllers. The cart is registered afterwards and gets its askers before any test can add
    // goods.
    void SetUp() override
    {
        StockTest::SetUp();
        makeFrame(QSize(1440, 810), [] { return new QWidget; });
        cart = Di::put(new StockCartForRetailController(), true);
        cart->loadingProxy = CommonLoadingProxy([this] { ++loadingShows; }, [this] { ++loadingHides; });
        // The goods come by value, so the coroutine owns its copy. The captured pointer lives in
        // the lambda itself, which the cart's member keeps for as long as a question may be
        // running.
        cart->quantityAsker = [this](GoodsBean goods) -> QCoro::Task<std::optional<double>> {
            asked.push_back(goods.id.value_or(0));
            const auto found = quantities.find(goods.id.value_or(0));
            // An id missing from the map and an id mapped to no value both mean a closed dialog.
            co_return found == quantities.end() ? std::nullopt : found->second;
        };
        cart->confirmAsker = [this]() -> QCoro::Task<std::optional<StockCartForRetailController::WareHouseChoice>> {
            // Counted before answering, so a closed confirmation counts too.
            ++confirmations;
            co_return choice;
        };
    }

    bool add(GoodsBean goods) { return awaitTask(cart->add(std::move(goods))); }
    bool submit() { return awaitTask(cart->wareHouseGoods()); }

    // The quantity the dialog answers for a goods id; none: the dialog is closed.
    std::map<int64_t, std::optional<double>> quantities;
    std::vector<int64_t> asked;
    std::optional<StockCartForRetailController::WareHouseChoice> choice;
    int confirmations = 0;
    int loadingShows = 0;
    int loadingHides = 0;
};

// Type 2 goods with a weight above 0 skip the dialog; a weight of 0 counts as unknown. Ordinary
// goods are asked even when they carry a number: 5 on the record and 3 answered give a line of 3.
TEST_F(StockCartTest, EveryAddIsALineOfItsOwnWithItsQuantityAskedUnlessAWeightIsKnown)
{
    struct Case
    {
        const char* what;
        GoodsBean goods;
        std::optional<double> answered;  // the dialog's answer, none: closed
        bool asks;
        std::optional<Amount> number;  // the line's, none: no line
    };
    const std::vector<Case> cases = {
        {"ordinary goods with a number", stockGoods(1, 2.0, 1, 5), 3.0, true, 3},
        {"weighed goods at 0", stockGoods(2, 8.0, 2, 0), 0.75, true, 0.75_amt},
        {"weighed goods without number", stockGoods(3, 8.0, 2), 1.5, true, 1.5_amt},
        {"weighed goods with a weight", stockGoods(4, 8.0, 2, 1.25_amt), std::nullopt, false, 1.25_amt},
        {"ordinary goods, dialog closed", stockGoods(5, 2.0), std::nullopt, true, std::nullopt},
        {"weighed goods, dialog closed", stockGoods(6, 8.0, 2), std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cart->clean();
        asked.clear();
        // Replaces the whole map, so no answer is left from the case before. For the goods with a
        // known weight the answer is a closed dialog, so a needless question would also cost the
        // line.
        quantities = {{c.goods.id.value_or(0), c.answered}};
        EXPECT_EQ(add(c.goods), c.number.has_value());
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        if (!c.number) {
            EXPECT_TRUE(cart->isEmpty());
            continue;
        }
        ASSERT_EQ(cart->goodsLines().size(), 1u);
        const GoodsBean& line = cart->goodsLines().front();
        EXPECT_EQ(line.number, c.number);
        // The record came without an extra type and with only a sell price; the cart fills in the
        // main-line type and keeps that price as the original one.
        EXPECT_EQ(line.commodityExtraType, 1);
        EXPECT_EQ(line.originalSellPrice, 9.9_amt);
        EXPECT_TRUE(line.addMaterialId && !line.addMaterialId->empty());
        EXPECT_TRUE(line.operationTime.has_value());
    }
}

TEST_F(StockCartTest, TheSameGoodsTwiceGivesTwoLinesNewestFirstEachTheCartsOwnCopy)
{
    quantities = {{7, 2.0}};
    GoodsBean goods = stockGoods(7, 1.5);
    goods.chargings = std::vector<GoodsBean>{addOn(70, 0.5, 1), addOn(71, 0.25, 2)};
    ASSERT_TRUE(add(goods));
    // A different answer for the second add lets the two otherwise equal lines be told apart: 4 is
    // the newer, 2 the older.
    quantities = {{7, 4.0}};
    ASSERT_TRUE(add(goods));
    // What the caller does to its record later never reaches the lines.
    goods.name = "改过的名字";
    (*goods.chargings)[0].number = 99;

    ASSERT_EQ(cart->goodsLines().size(), 2u);
    const GoodsBean& newer = cart->goodsLines()[0];
    const GoodsBean& older = cart->goodsLines()[1];
    EXPECT_EQ(newer.number, 4_amt);
    EXPECT_EQ(older.number, 2_amt);
    // Not strictly greater, because both adds may fall on the same clock reading. The line ids
    // below have to differ even then.
    EXPECT_GE(newer.operationTime.value_or(0), older.operationTime.value_or(0));
    EXPECT_NE(newer.addMaterialId, older.addMaterialId);
    EXPECT_EQ(newer.name, "货品7");
    ASSERT_EQ(newer.chargings->size(), 2u);
    // Still 1 although the caller's add-on now says 99, so the nested add-ons are copied as well
    // as the main record.
    EXPECT_EQ((*newer.chargings)[0].number, 1_amt);
    // Each add-on line has an id of its own and a relation item naming it.
    ASSERT_EQ(newer.chargingRelationItems->size(), 2u);
    EXPECT_EQ((*newer.chargingRelationItems)[1].addMaterialId, (*newer.chargings)[1].addMaterialId);
    EXPECT_NE((*newer.chargings)[0].addMaterialId, (*older.chargings)[0].addMaterialId);

    // Kinds are counted by distinct goods id, so two lines of goods 7 are one kind but two lines.
    EXPECT_EQ(cart->getGoodsType(), 1);
    EXPECT_EQ(cart->lineCount(), 2);
    // Settle order: both main lines, then the add-ons of each.
    std::vector<int64_t> settle;
    for (const GoodsBean& line : cart->findSettleGoodsList()) settle.push_back(line.id.value_or(0));
    EXPECT_EQ(settle, (std::vector<int64_t>{7, 7, 70, 71, 70, 71}));
}

TEST_F(StockCartTest, CountersAndTotalsAreExactDecimals)
{
    struct Line
    {
        int64_t id;
        std::optional<double> cost;
        double number;
        std::vector<GoodsBean> addOns;
    };
    struct Case
    {
        const char* what;
        std::vector<Line> lines;
        int kinds;
        const char* number;
        const char* total;
    };
    const std::vector<Case> cases = {
        {"empty cart", {}, 0, "0", "0"},
        {"0.1 + 0.2", {{1, 1.0, 0.1, {}}, {2, 1.0, 0.2, {}}}, 2, "0.3", "0.3"},
        {"1.1 x 3", {{1, 1.1, 3.0, {}}}, 1, "3", "3.3"},
        {"no cost counts 0", {{1, std::nullopt, 4.0, {}}, {1, 2.35, 3.0, {}}}, 1, "7", "7.05"},
        {"add-ons counted",
         {{1, 2.0, 1.5, {addOn(9, 0.1, 2), addOn(8, 0.7, 0.3_amt)}}, {3, 0.01, 0.333, {}}},
         2,
         "4.133",
         "3.41333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cart->clean();
        for (const Line& line : c.lines) {
            GoodsBean goods = stockGoods(line.id, line.cost);
            if (!line.addOns.empty()) goods.chargings = line.addOns;
            // Set anew for each line, because one case adds id 1 twice with different quantities:
            // 4 without a cost and 3 at 2.35, together 7 pieces for 7.05.
            quantities = {{line.id, line.number}};
            ASSERT_TRUE(add(goods));
        }
        EXPECT_EQ(cart->isEmpty(), c.lines.empty());
        // Add-ons raise the number and the total but not the kinds: goods 1 and 3 with two add-ons
        // still make 2.
        EXPECT_EQ(cart->getGoodsType(), c.kinds);
        EXPECT_EQ(cart->getGoodsNumber(), Amount::fromText(QString::fromLatin1(c.number)));
        EXPECT_EQ(cart->getTotalBuyAmount(), Amount::fromText(QString::fromLatin1(c.total)));
    }
}

TEST_F(StockCartTest, ASavedOrApprovedStockInSendsTheOrderKeyByKeyAndEmptiesTheCart)
{
    struct Case
    {
        int status;
        std::optional<int> hqId;
        json hqSent;
        bool isHq;
    };
    // The head-office id decides two keys: none stored is sent as 0, and isHq is true only when
    // the id equals the shop's own 101. An id of 7 is passed on but leaves isHq false.
    for (const Case& c : {Case{1, std::nullopt, 0, false}, Case{2, 101, 101, true}, Case{2, 7, 7, false}}) {
        SCOPED_TRACE(c.status);
        // Clears the recorded orders, so each round can expect exactly one.
        sample("/sample/stock/reset");
        if (c.hqId) SpUtil::putInt(QStringLiteral("hqId"), *c.hqId);
        GoodsBean tea = stockGoods(200001, 1.1);
        tea.chargings = std::vector<GoodsBean>{addOn(70, 0.1, 1), addOn(71, 0.2, 1)};
        quantities = {{200001, 3.0}, {200025, 0.5}};
        ASSERT_TRUE(add(tea));
        ASSERT_TRUE(add(stockGoods(200025, 8.0, 2)));
        choice = StockCartForRetailController::WareHouseChoice{c.status, QStringLiteral("2种商品入库2次")};
        confirmations = 0;

        ASSERT_TRUE(submit());
        EXPECT_EQ(confirmations, 1);
        EXPECT_TRUE(cart->isEmpty());
        EXPECT_EQ(toast(), trKey(QStringLiteral("str_sptjrkcg")));
        // Both counters run on through the rounds, so they are compared with each other and not
        // with a fixed number.
        EXPECT_EQ(loadingShows, loadingHides);
        const std::vector<json> orders = stockOrders();
        ASSERT_EQ(orders.size(), 1u);
        const json& order = orders[0]["body"];
        std::vector<std::string> keys;
        for (const auto& [key, value] : order.items()) keys.push_back(key);
        // The body was parsed into ordered JSON, which keeps the keys as sent; this checks their
        // order as well as their presence.
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"shopId", "type", "remarks", "list", "orderNumber2", "userId", "userName",
                                            "status", "payStatus", "accessTime", "totalPrice", "hqId", "isHq"}));
        EXPECT_EQ(order["shopId"], 101);
        EXPECT_EQ(order["type"], 206);
        EXPECT_EQ(order["remarks"], "2种商品入库2次");
        EXPECT_TRUE(order["orderNumber2"].is_null());
        EXPECT_EQ(order["userId"], 1001);
        EXPECT_EQ(order["userName"], "林晓");
        EXPECT_EQ(order["status"], c.status);
        EXPECT_EQ(order["payStatus"], 0);
        EXPECT_TRUE(std::regex_match(order["accessTime"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
        // 1.1 x 3 + 0.1 + 0.2 + 8 x 0.5, exact.
        EXPECT_EQ(order["totalPrice"].dump(), "7.6");
        EXPECT_EQ(order["hqId"], c.hqSent);
        EXPECT_EQ(order["isHq"], c.isHq);
        // The main lines newest first, then the add-on lines.
        const json& list = order["list"];
        ASSERT_EQ(list.size(), 4u);
        std::vector<int> ids;
        for (const json& item : list) ids.push_back(item["commodityId"].get<int>());
        EXPECT_EQ(ids, (std::vector<int>{200025, 200001, 70, 71}));
        EXPECT_TRUE(list[1]["id"].is_null());
        EXPECT_EQ(list[1]["qty"], 3.0);
        // The line total comes from the cost, 1.1 x 3 = 3.3, while the price key carries the sell
        // price 9.9. Comparing the dumped text would show any binary rounding tail.
        EXPECT_EQ(list[1]["totalPrice"].dump(), "3.3");
        EXPECT_EQ(list[1]["price"], 9.9);
        EXPECT_EQ(list[1]["commodityName"], "货品200001");
        // The add-on's own 0.2 x 1, although its main line has a quantity of 3.
        EXPECT_EQ(list[3]["totalPrice"].dump(), "0.2");
        for (const json& item : list) EXPECT_EQ(item["aiCount"], 2);
        // Preferences last beyond the round, so the id is removed before the next one.
        SpUtil::putInt(QStringLiteral("hqId"), std::nullopt);
    }
}

TEST_F(StockCartTest, ASubmissionThatIsCancelledClosedRefusedOrRepeatedKeepsEveryLine)
{
    // An empty cart asks nothing and sends nothing.
    EXPECT_FALSE(submit());
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxtjsp")));
    EXPECT_EQ(confirmations, 0);

    quantities = {{1, 0.1}, {2, 0.2}};
    ASSERT_TRUE(add(stockGoods(1, 3.0)));
    ASSERT_TRUE(add(stockGoods(2, 3.0)));
    // Two ways of not confirming: no choice at all, and a choice with status 0. Both return false,
    // keep the lines and send nothing.
    for (const auto& answer :
         {std::optional<StockCartForRetailController::WareHouseChoice>(),
          std::optional<StockCartForRetailController::WareHouseChoice>({0, QStringLiteral("x")})}) {
        choice = answer;
        EXPECT_FALSE(submit());
        EXPECT_EQ(cart->lineCount(), 2);
    }
    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(stockOrders().empty());

    // Refused: the back end's message, the overlay gone, every line kept.
    switches({{"refuse", 1}, {"refusalMessage", "入库单提交失败：库存单据已锁定"}});
    choice = StockCartForRetailController::WareHouseChoice{1, QStringLiteral("r")};
    EXPECT_FALSE(submit());
    EXPECT_EQ(toast(), QStringLiteral("入库单提交失败：库存单据已锁定"));
    // Exactly one so far: the empty cart and the two unconfirmed tries never showed the overlay.
    EXPECT_EQ(loadingShows, 1);
    EXPECT_EQ(loadingHides, 1);
    EXPECT_EQ(cart->lineCount(), 2);
    EXPECT_EQ(cart->getGoodsNumber(), Amount::fromText(QStringLiteral("0.3")));

    // Asked twice while the order is out: one order. The next one goes through and empties the cart.
    QCoro::Task<bool> first = cart->wareHouseGoods();
    // The call has run up to its first real wait by now, so the cart is already marked as
    // submitting before the task is awaited.
    EXPECT_TRUE(cart->isSubmitting());
    EXPECT_FALSE(awaitTask(cart->wareHouseGoods()));
    EXPECT_TRUE(awaitTask(std::move(first)));
    // The refused order was recorded too, so it and the accepted one make two; the repeated call
    // added none.
    EXPECT_EQ(stockOrders().size(), 2u);
    // Closed, status 0, refused and accepted make four. The repeated call was turned away before
    // the confirmation.
    EXPECT_EQ(confirmations, 4);
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_FALSE(cart->isSubmitting());
}

// No value means the hand-over may go on. One line is enough to block it, and emptying the cart
// lifts the refusal at once.
TEST_F(StockCartTest, TheHandOverIsRefusedWhileTheStockCartHoldsLines)
{
    EXPECT_EQ(WorkBenchController::handOverRefusal(), std::nullopt);
    quantities = {{1, 1.0}};
    ASSERT_TRUE(add(stockGoods(1, 3.0)));
    EXPECT_EQ(WorkBenchController::handOverRefusal(), trKey(QStringLiteral("str_czwrkspbnjjb")));
    cart->clean();
    EXPECT_EQ(WorkBenchController::handOverRefusal(), std::nullopt);
}
