// The retail cart's promotion check and its re-pricing when the till's member
// logs in, logs out or is replaced, against the scripted back end.

#include "routes/cashier/cart_fixture.h"
#include "routes/cashier/parked_damage.h"

#include "enums/goods_codes.h"
#include "framework/translations.h"
#include "routes/cashier/retail/service/hang_order_get_service.h"
#include "routes/cashier/retail/service/retail_scan_action.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/hang_order_goods_entity.h"
#include "routes/common/service/hang_order_service.h"

#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/http_wait.h"
#include "support/amount_literal.h"

#include <chrono>
#include <functional>
#include <future>
#include <limits>

using nlohmann::ordered_json;

namespace {

// The leading slash matters: the log-in test compares this text with the path of a recorded
// request.
const char* kActivityPath = "/api/es-server/activity/makeUpActivityPos";
const char* kMemberPricePath = "/api/order-server/shop/memAct/addPostMacParam";

// The tests change the cart or the member and then compare three traces: the prices in the cart,
// the requests the scripted server recorded and the counter of cart changes. The helpers below
// keep the percentages and the waiting in one place.
class CartChecks : public CartFixture
{
protected:
    // The back end's member prices: level 1 members pay 90 %, level 2 members 80 %.
    void answerMemberPricesByLevel()
    {
        // The discount is worked out from the level in the request, so the resulting prices tell
        // which member the cart asked for. A level other than 1 gets 80, and the answer holds one
        // entry for each commodity check sent.
        server.on("POST", kMemberPricePath, [](const RecordedRequest& request) {
            const ordered_json body = request.jsonBody();
            const int64_t level = body["memberLevel"].get<int64_t>();
            // Starting from an array keeps the answer a list even when the request names no goods;
            // a default value would be sent as null.
            ordered_json list = ordered_json::array();
            for (const auto& check : body["commodityChecks"])
                list.push_back({{"commodityId", check["commodityId"]},
                                {"memberDiscount", level == 1 ? 90 : 80},
                                {"barcode", check["barcode"]}});
            return ScriptedAnswer::ok(list);
        });
    }

    // The phone ends in the id, so member 1 has 13800000001, the number the log-in test looks for
    // on the customer's screen.
    static MemberInfoBean memberOfLevel(int64_t id, int64_t level)
    {
        MemberInfoBean m;
        m.id = id;
        m.emlId = level;
        m.phone = "1380000000" + std::to_string(id);
        m.point = 120.0;
        m.status = 1;
        return m;
    }

    // Runs a member change and waits for the one cart change it makes.
    void expectOneRepricing(const std::function<void()>& change)
    {
        // Read before the change runs, since the cart may already count a change while the call is
        // still going on.
        const int before = changes;
        change();
        ASSERT_TRUE(waitUntil([&] { return changes > before; }));
        // The wait above ends at the first change. Handling the pending events next gives a
        // second, unwanted change the chance to show before the exact count is checked.
        flushEvents();
        EXPECT_EQ(changes, before + 1);
    }

    // A main line of a parked cart.
    static GoodsBean parkedLine(int64_t id, const char* name, const Amount& price, const Amount& number)
    {
        // The price is the third argument here but the second of goods(). The id also makes the
        // addMaterialId, so id 3 gives "L3" and lines with different ids stay distinct.
        GoodsBean g = goods(id, price, name);
        g.number = number;
        g.commodityExtraType = GoodsLineKind::main;
        g.addMaterialId = "L" + std::to_string(id);
        return g;
    }

    // Parks the lines as user 7's only order, picks it up: it comes back
    // whole, silently, and leaves the store.
    void expectPickedUpWhole(std::vector<GoodsBean> lines, const Amount& paid)
    {
        // Needs an open ParkedOrderStore without other orders of user 7, because the order picked
        // up is simply the first one found. The cart must be empty too, or the amount to pay would
        // include what was there before.
        HangOrderCart parked;
        parked.settleGoods = std::move(lines);
        QCoro::waitFor(HangOrderService().hangOrder(parked));
        // Cleared after parking, so a toast found below can come from the pick-up alone.
        overlay.toasts.clear();
        EXPECT_TRUE(awaitTask(HangOrderGetService().getOrder(HangOrderService().queryOrdersByUserId(7).front())));
        EXPECT_TRUE(overlay.toasts.isEmpty());
        // The sum covers main lines and add-ons: three waters at 2, a tea at 12 and its add-on at
        // 2 make 6 + 12 + 2 = 20.
        EXPECT_EQ(cart->getPaidAmount(), paid);
        EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 0);
    }

    // The newest line comes first, and an add-on follows its main line. Adding a tea at 10 with an
    // add-on at 2, then goods at 5, gives "5", "10", "2".
    std::vector<std::string> prices() const
    {
        std::vector<std::string> texts;
        for (const GoodsBean& line : cart->findSettleGoodsList()) texts.push_back(exact(line.sellPrice));
        return texts;
    }
};

// The station's store opened for the parked orders of user 7, empty; closed
// again when the test ends.
struct ParkedOrderStore
{
    // User 7 is the one the tests query, so orders parked while this object lives are found under
    // that id. The boxes are used after initHive has been waited for, and both orders and goods
    // are emptied so that an earlier run's data cannot change the counts.
    ParkedOrderStore()
    {
        SpUtil::putInt("userId", 7);
        DataBaseManager& store = DataBaseManager::getInstance();
        store.resetForTesting();
        QCoro::waitFor(store.initHive());
        store.hangOrderBox().removeAllNow(store.hangOrderBox().keys());
        store.hangOrderGoodsBox().removeAllNow(store.hangOrderGoodsBox().keys());
    }
    ~ParkedOrderStore() { DataBaseManager::getInstance().resetForTesting(); }
    // A copy would reset the shared store in its own destructor while the first object still needs
    // it open.
    ParkedOrderStore(const ParkedOrderStore&) = delete;
    ParkedOrderStore& operator=(const ParkedOrderStore&) = delete;
};

}  // namespace

TEST_F(CartChecks, OnlyNoCodeOrScannedLinesSendNoPromotionCheck)
{
    awaitTask(cart->add(GoodsCommonHandler::createNoCodeGoodsBean(Amount(5))));
    GoodsBean scanned = goods(2, 3);
    scanned.fromScanCodeAdd = true;
    awaitTask(cart->addScanCode(scanned));
    // Taken after both lines are in, because adding goods changes the cart as well.
    const int before = changes;

    EXPECT_FALSE(awaitTask(cart->queryGoodsActivityInfo()));
    // The count covers the whole test, so adding the two lines must not have sent a request
    // either.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(changes, before) << "nothing to check, nothing redrawn";
}

// Four lines cover four outcomes: an older line with a price set by hand, a newer line of the same
// goods that gains a promotion, a line whose promotion is confirmed unchanged, and one whose
// promotion has ended.
TEST_F(CartChecks, PromotionAnswerChangesTheNewestLineOfTheGoods)
{
    GoodsBean manual = goods(1, 10);
    manual.isPriceEdit = true;
    manual.sellPrice = 9;
    awaitTask(cart->add(manual));
    awaitTask(cart->add(goods(1, 10)));
    GoodsBean same = goods(2, 4);
    // The answer below repeats activity 6 with the same fold, so this line must keep its price and
    // stay out of the list of changed goods.
    same.activityId = 6;
    same.fold = 50;
    same.foldUpFold = 0;
    awaitTask(cart->add(same));
    GoodsBean ending = goods(3, 8);
    // The answer names goods 3 without an activity, which ends this promotion and takes the price
    // from 6 back to 8.
    ending.activityId = 7;
    ending.fold = 75;
    awaitTask(cart->add(ending));
    // Newest first: 8 at 75 % is 6, 4 at 50 % is 2, then the plain 10 and the hand-set 9. The two
    // lines of goods 1 have not been merged.
    ASSERT_EQ(prices(), (std::vector<std::string>{"6", "2", "10", "9"}));
    // Goods 1 gains 80 %, goods 2 is told what it already has, goods 3 has no promotion any more,
    // and goods 99 is not in the cart, so its entry must have no effect.
    server.on("POST", kActivityPath,
              ScriptedAnswer::ok(ordered_json::array(
                  {{{"id", 1}, {"activityId", 5}, {"activityName", "八折"}, {"fold", 80}, {"foldUpFold", 0}},
                   {{"id", 2}, {"activityId", 6}, {"fold", 50}, {"foldUpFold", 0}},
                   {{"id", 3}},
                   {{"id", 99}, {"activityId", 1}, {"fold", 10}}})));
    const int before = changes;

    const std::optional<std::vector<GoodsBean>> changed = awaitTask(cart->queryGoodsActivityInfo());

    ASSERT_TRUE(changed);
    // Goods 1 comes before goods 3, as in the answer, although the cart itself lists goods 3
    // first.
    ASSERT_EQ(changed->size(), 2u);
    EXPECT_EQ((*changed)[0].id, 1);
    EXPECT_EQ((*changed)[1].id, 3);
    EXPECT_EQ(prices(), (std::vector<std::string>{"8", "2", "8", "9"}))
        << "the ended promotion goes back to the list price; the manual price stays";
    // The line added first sits last in the cart, so the hand-priced one is at index 3 and the
    // newer line of goods 1 at index 2.
    const GoodsBean& manualLine = cart->goodsLines()[3];
    EXPECT_EQ(manualLine.activityId, std::nullopt) << "the older line of goods 1 is not the one changed";
    EXPECT_EQ(cart->goodsLines()[2].activityName, "八折");
    // The list price of 10 less the promotion price of 8.
    EXPECT_EQ(exact(cart->goodsLines()[2].disscountAmount), "2");
    // Two lines changed, yet the cart reports a single change for the whole answer.
    EXPECT_EQ(changes, before + 1);

    const ordered_json body = server.lastRequest().jsonBody();
    EXPECT_EQ(body["login"], false);
    // Both lines of goods 1 are sent, so the request has four entries for three different goods.
    ASSERT_EQ(body["commodityBases"].size(), 4u);
    // The newest line leads the request. Comparing ordered_json values takes the order of the keys
    // into account, so this also fixes the order in which the fields are written.
    EXPECT_EQ(body["commodityBases"][0],
              ordered_json({{"id", 3}, {"shopId", 101}, {"barcode", "6903"}, {"parentId", 4}}));
}

TEST_F(CartChecks, FailedPromotionCheckKeepsThePricesAndSaysSoOnce)
{
    GoodsBean line = goods(1, 10);
    line.activityId = 2;
    // 90 % of 10 puts the line at 9, a price that differs from the list price, so falling back to
    // 10 on a failure would be noticed.
    line.fold = 90;
    awaitTask(cart->add(line));
    server.on("POST", kActivityPath, ScriptedAnswer::failure(500, "活动服务繁忙"));
    const int before = changes;

    EXPECT_FALSE(awaitTask(cart->queryGoodsActivityInfo()));

    EXPECT_EQ(prices(), (std::vector<std::string>{"9"}));
    EXPECT_EQ(changes, before + 1) << "the cart is redrawn all the same";
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("活动服务繁忙")});

    // This request succeeds but carries an object where a list is expected. It must give no
    // result, like the failure above, and leave the 9 alone.
    server.on("POST", kActivityPath, ScriptedAnswer::ok(ordered_json::object()));
    EXPECT_FALSE(awaitTask(cart->queryGoodsActivityInfo())) << "an answer that is no list changes nothing";
    EXPECT_EQ(prices(), (std::vector<std::string>{"9"}));
}

TEST_F(CartChecks, MemberLogInReplacementAndLogOutRepriceTheWholeCart)
{
    answerMemberPricesByLevel();
    // An empty list of promotions leaves the member prices as the one cause of the price changes
    // below.
    server.on("POST", kActivityPath, ScriptedAnswer::ok(ordered_json::array()));
    GoodsBean tea = goods(1, 10);
    // The add-on travels inside its main line, but is priced and sent as an entry of its own:
    // three goods added make four prices.
    tea.chargings = std::vector<GoodsBean>{goods(51, 2)};
    (*tea.chargings)[0].originalSellPrice = 2;
    (*tea.chargings)[0].number = 1;
    (*tea.chargings)[0].commodityExtraType = 2;
    awaitTask(cart->add(tea));
    awaitTask(cart->add(goods(2, 5)));
    GoodsBean manual = goods(3, 20);
    // A price set by hand has to survive the log-in, the replacement and the log-out, so the first
    // price stays 20 throughout.
    manual.isPriceEdit = true;
    awaitTask(cart->add(manual));
    ASSERT_EQ(prices(), (std::vector<std::string>{"20", "5", "10", "2"}));

    expectOneRepricing([&] { member->setMember(memberOfLevel(1, 1)); });
    // At 90 %, 5 becomes 4.5, 10 becomes 9 and the add-on's 2 becomes 1.8.
    EXPECT_EQ(prices(), (std::vector<std::string>{"20", "4.5", "9", "1.8"}));
    EXPECT_EQ(overlay.shown, 1);
    EXPECT_EQ(overlay.hidden, 1);
    // The first request recorded is the member price check, so adding the goods sent none. The
    // promotion check follows it, now with login set to true.
    const ordered_json check = server.requests()[0].jsonBody();
    EXPECT_EQ(check["isMember"], true);
    EXPECT_EQ(check["hqId"], 9);
    EXPECT_EQ(check["shopId"], 101);
    EXPECT_EQ(check["memberLevel"], 1);
    // The hand-priced line and the add-on are part of the check too. Entry 1 is goods 2, in the
    // order of the cart.
    ASSERT_EQ(check["commodityChecks"].size(), 4u);
    EXPECT_EQ(check["commodityChecks"][1], ordered_json({{"buyingPrice", 2.5},
                                                         {"memberPrice", nullptr},
                                                         {"commodityId", 2},
                                                         {"barcode", "6902"},
                                                         {"memberDiscount", nullptr}}));
    EXPECT_EQ(server.lastRequest().path, kActivityPath);
    EXPECT_EQ(server.lastRequest().jsonBody()["login"], true);
    EXPECT_EQ(cart->subScreenMessage().memberPhone, "13800000001");

    // Another member without a log-out in between: the new member's prices.
    expectOneRepricing([&] { member->setMember(memberOfLevel(2, 2)); });
    EXPECT_EQ(prices(), (std::vector<std::string>{"20", "4", "8", "1.6"}));
    // The first log-in used requests 0 and 1, for member prices and promotions, so index 2 is the
    // second member's price check.
    EXPECT_EQ(server.requests()[2].jsonBody()["memberLevel"], 2);

    expectOneRepricing([&] { member->logout(); });
    EXPECT_EQ(prices(), (std::vector<std::string>{"20", "5", "10", "2"}));
    // After the log-out the line holds neutral member values, 100 % and its own list price,
    // instead of the last member's 80 %.
    EXPECT_EQ(cart->goodsLines()[1].memberDiscount, Amount(100));
    EXPECT_EQ(cart->goodsLines()[1].memberPrice, Amount(5));
    EXPECT_FALSE(cart->subScreenMessage().memberPhone);

    // The same member once more changes nothing.
    expectOneRepricing([&] { member->setMember(memberOfLevel(2, 2)); });
    EXPECT_EQ(prices()[1], "4");
    // Both counters are read once the log-in above has settled, so that its own requests and
    // change are not taken for an effect of the repeated call.
    const std::size_t requests = server.requestCount();
    const int before = changes;
    member->setMember(memberOfLevel(2, 2));
    flushEvents();
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(changes, before);
}

TEST_F(CartChecks, MemberWithAnEmptyCartSendsNothing)
{
    answerMemberPricesByLevel();
    member->setMember(memberOfLevel(1, 1));
    flushEvents();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(overlay.shown, 0);

    // Goods added now come with the member's prices from the goods list.
    GoodsBean line = goods(1, 10);
    // 90 % of 10 gives 9 from the goods' own field, without a price check for the member who is
    // already logged in.
    line.memberDiscount = 90;
    awaitTask(cart->add(line));
    EXPECT_EQ(prices(), (std::vector<std::string>{"9"}));
}

TEST_F(CartChecks, FailedMemberPriceCheckKeepsThePricesAndSaysSoOnce)
{
    server.on("POST", kMemberPricePath, ScriptedAnswer::failure(500, "会员服务繁忙"));
    // Both checks fail with the same words, and the cashier is to see them once, not once for each
    // request.
    server.on("POST", kActivityPath, ScriptedAnswer::failure(500, "会员服务繁忙"));
    awaitTask(cart->add(goods(1, 10)));

    expectOneRepricing([&] { member->setMember(memberOfLevel(1, 1)); });

    EXPECT_EQ(prices(), (std::vector<std::string>{"10"}));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("会员服务繁忙")});
    EXPECT_EQ(overlay.shown, 1);
    EXPECT_EQ(overlay.hidden, 1);
    EXPECT_EQ(server.requestCount(), 2u) << "the promotion check still runs";

    // The cashier can still sell.
    awaitTask(cart->add(goods(2, 3)));
    // No member price was applied, so the sum is the plain 10 + 3.
    EXPECT_EQ(cart->getPaidAmount().toShortestText(), "13");
}

TEST_F(CartChecks, StaleMemberPricesOfAReplacedMemberAreDropped)
{
    // The first member's answer is held until the second member's prices are in.
    std::promise<void> secondIn;
    // A shared_future can be copied along with the handler that captures it; a plain future can
    // only be moved.
    const std::shared_future<void> firstGoes = secondIn.get_future().share();
    struct Release
    {
        // Opens the held answer when told to, or when the test leaves early through a failed
        // ASSERT, so the server is not left waiting. The flag is needed because setting a promise
        // twice throws. Being declared after the promise, this object is destroyed before it.
        std::promise<void>& promise;
        bool done = false;
        void now()
        {
            if (!done) promise.set_value();
            done = true;
        }
        ~Release() { now(); }
    } release{secondIn};
    server.on("POST", kMemberPricePath, [firstGoes](const RecordedRequest& request) {
        const ordered_json body = request.jsonBody();
        const int64_t level = body["memberLevel"].get<int64_t>();
        // The limit only ends a hold the test never lets go.
        if (level == 1) firstGoes.wait_for(std::chrono::minutes(5));
        return ScriptedAnswer::ok(
            ordered_json::array({{{"commodityId", 1}, {"memberDiscount", level == 1 ? 90 : 80}}}));
    });
    server.on("POST", kActivityPath, ScriptedAnswer::ok(ordered_json::array()));
    awaitTask(cart->add(goods(1, 10)));

    // The second member is set without waiting, so the first member's price check is still
    // unanswered when the replacement happens.
    member->setMember(memberOfLevel(1, 1));
    member->setMember(memberOfLevel(2, 2));
    ASSERT_TRUE(waitUntil([&] { return prices() == std::vector<std::string>{"8"}; }));
    release.now();
    // Two requests for each member make four, and the loading display must also close for the
    // replaced member. Checking the price earlier could miss the late answer.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 4u && overlay.hidden == 2; }));
    ASSERT_TRUE(waitForAnswers());

    // Had the late answer for level 1 been applied, the price would now be 9.
    EXPECT_EQ(prices(), (std::vector<std::string>{"8"}));
}

TEST_F(CartChecks, DeductionChangesTheAmountToPay)
{
    answerMemberPricesByLevel();
    server.on("POST", kActivityPath, ScriptedAnswer::ok(ordered_json::array()));
    awaitTask(cart->add(goods(1, 10)));
    expectOneRepricing([&] { member->setMember(memberOfLevel(1, 1)); });

    const int before = changes;
    // A plain field, set before the amount: the change reported by the next call then finds both
    // values in place, and the pair counts as one change.
    member->deductionPoints = 100;
    member->deductionAmount.set(Amount::fromText("1.5"));
    EXPECT_EQ(changes, before + 1);
    // The member price of 9 less the deduction of 1.5. Logging out drops both, which brings back
    // 10.
    EXPECT_EQ(cart->getOrderPaidAmount().toShortestText(), "7.5");

    expectOneRepricing([&] { member->logout(); });
    EXPECT_EQ(cart->getOrderPaidAmount().toShortestText(), "10");
}

// Goods whose price from the back end cannot be sold are refused with a
// message naming them before they enter the cart: negative, not finite, or
// beyond what an order request carries to the cent.
TEST_F(CartChecks, GoodsThatCannotBeSoldNeverEnterTheCart)
{
    struct Case
    {
        const char* what;
        // Kept as text and pasted into the JSON below, so the parser meets the number exactly as
        // spelled here.
        const char* price;   // as the back end writes it
        const char* number;  // "" when the scan gives none
        bool refused;
    };
    // A double counts whole cents exactly up to 2^53 of them, roughly 90 trillion in full units.
    // The line of 90000000000 times 10000 comes to 900 trillion and is far past that, though
    // neither factor is. A price of 0 is allowed.
    const Case cases[] = {
        {"a negative price", "-5", "", true},
        {"the largest real as a price", "1.7e308", "", true},
        {"a price beyond the cents a real holds", "1e300", "", true},
        {"a line amount beyond the cents a real holds", "90000000000", "10000", true},
        {"a negative quantity", "5", "-2", true},
        {"a plain price", "5.5", "", false},
        {"a price of 0", "0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty cart and no toasts, otherwise the line or message of the
        // case before would satisfy the checks.
        cart->clean();
        overlay.toasts.clear();
        // Inside the loop this name hides the helper goods().
        std::string goods = std::string(R"({"id":7001,"name":"问题酸奶","type":1,"barcode":"6901","shopId":101,)") +
                            R"("goodsStatus":1,"sellPrice":)" + c.price;
        // An empty text leaves the field out altogether, which is not the same as sending a
        // quantity of 0.
        if (*c.number) goods += std::string(R"(,"number":)") + c.number;
        goods += "}";
        server.on("GET", "api/commodity-server/sPcommodity/scan",
                  ScriptedAnswer::text(R"({"code":0,"message":"ok","data":{"isSpecs":0,"list":[)" + goods + "]}}"));
        awaitTask(RetailScanAction::queryGoodsByBarcode(QStringLiteral("6901"), std::nullopt, ScanCodeDialogs()));
        if (c.refused) {
            ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
            EXPECT_EQ(overlay.toasts,
                      QStringList{trArgs(QStringLiteral("str_spjgjebzq"), {QStringLiteral("问题酸奶")})});
            EXPECT_TRUE(cart->goodsLines().empty());
        } else {
            ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
            EXPECT_TRUE(overlay.toasts.isEmpty());
        }
    }

    // Merging into a line may not take it beyond what an order carries either.
    cart->clean();
    // 90 trillion just fits, so the first add succeeds. A second piece would make 180 trillion, so
    // the merge is refused and the line keeps its quantity of 1.
    GoodsBean big = goods(7003, 90000000000000, "大件");
    big.number = 1;
    ASSERT_TRUE(awaitTask(cart->add(big)));
    overlay.toasts.clear();
    EXPECT_FALSE(awaitTask(cart->add(big)));
    ASSERT_EQ(cart->goodsLines().size(), 1u);
    EXPECT_EQ(exact(cart->goodsLines().front().number), "1");
    EXPECT_EQ(overlay.toasts.size(), 1);
}

// A parked order is taken back whole or not at all: a line that adding would
// refuse (a damaged store) is named, nothing enters the cart, nothing reaches
// the settlement and the order stays parked.
TEST_F(CartChecks, APickedUpOrderWithALineAddingRefusesStaysParked)
{
    const ParkedOrderStore store;
    struct Case
    {
        const char* what;
        GoodsBean bad;
    };
    GoodsBean withBadAddOn = parkedLine(3, "奶茶", 12, 1);
    GoodsBean addOn = parkedLine(4, "坏珍珠", -2, 1);
    addOn.commodityExtraType = GoodsLineKind::addOn;
    withBadAddOn.chargings = std::vector<GoodsBean>{addOn};
    // Done before the line is copied into the cases, so the add-on parked next to it later is the
    // one this call has worked on.
    GoodsCommonHandler::updateRelationChargingItems(withBadAddOn);
    const Case cases[] = {
        {"a negative price", parkedLine(2, "坏酸奶", -5, 1)},
        {"a negative quantity", parkedLine(2, "坏酸奶", 5, -1)},
        {"a line amount beyond the cents a real holds", parkedLine(2, "坏酸奶", 90000000000, 10000)},
        {"an add-on with a negative price", withBadAddOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HangOrderCart parked;
        // The sound line stands first on purpose: if the order were restored line by line, it
        // would already be in the cart when the bad one is refused.
        parked.settleGoods = {parkedLine(1, "矿泉水", 2, 1), c.bad};
        // A parked cart lists its add-ons flat as well, as entries after their main line, in
        // addition to the chargings inside it.
        if (c.bad.chargings) parked.settleGoods.push_back(c.bad.chargings->front());
        parked.numberPlate = QStringLiteral("A8");
        QCoro::waitFor(HangOrderService().hangOrder(parked));
        const std::vector<HangOrderInfo> stored = HangOrderService().queryOrdersByUserId(7);
        ASSERT_EQ(stored.size(), 1u);
        overlay.toasts.clear();

        EXPECT_FALSE(awaitTask(HangOrderGetService().getOrder(stored.front())));
        // Named as adding names it: the line, or the line an add-on belongs to.
        const std::string named = c.bad.chargings ? "奶茶" : "坏酸奶";
        EXPECT_EQ(overlay.toasts,
                  QStringList{trArgs(QStringLiteral("str_spjgjebzq"), {QString::fromStdString(named)})});
        EXPECT_TRUE(cart->isEmpty());
        EXPECT_EQ(cart->getPaidAmount(), Amount());
        // The order was parked with plate A8, so an empty plate shows that the refusal also left
        // the order's other data out of the cart.
        EXPECT_EQ(cart->numberPlate.peek(), QString());
        EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 1);
        // Without this the next case would find two orders and stop at the size check.
        HangOrderService().deleteOrderByUserId(7);
    }

    // A sound order comes back and leaves the store.
    expectPickedUpWhole({parkedLine(1, "矿泉水", 2, 3)}, Amount(6));
}

// The store keeps reals as they were written: a damaged parked line may hold
// a price or quantity that is no number, or one far beyond an order. Taking
// the order back refuses and names that line (an add-on by its main line),
// restores nothing and leaves the order parked, every time it is tried.
TEST_F(CartChecks, APickedUpOrderWithAnUnreadableLineIsRefusedAndNamed)
{
    const ParkedOrderStore store;
    const GoodsBean tea = withAddOn(parkedLine(3, "奶茶", 12, 1), parkedLine(4, "珍珠", 2, 1));
    // A reference into tea, which therefore has to stay alive and unchanged as long as the cases
    // use it.
    const GoodsBean& pearls = tea.chargings->front();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        // Picks the stored line by its name, while the last field is the name the toast must show.
        // They differ for the add-on: the damaged pearls are reported under their tea.
        const char* damaged;  // the stored line written over
        std::function<void(HangOrderGoodsEntity&)> damage;
        const char* named;
    };
    const Case cases[] = {
        {"a price that is NaN", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.commoditySalesPrice = nan; }, "坏酸奶"},
        {"an infinite quantity", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.commodityNumber = infinity; }, "坏酸奶"},
        {"a price of 1e300", "坏酸奶", [](HangOrderGoodsEntity& e) { e.commoditySalesPrice = 1e300; }, "坏酸奶"},
        {"an original price of minus infinity", "坏酸奶", [&](HangOrderGoodsEntity& e) { e.originalPrice = -infinity; },
         "坏酸奶"},
        {"an add-on's price that is NaN", "珍珠", [&](HangOrderGoodsEntity& e) { e.commoditySalesPrice = nan; },
         "奶茶"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HangOrderCart parked;
        parked.settleGoods = {parkedLine(1, "矿泉水", 2, 1), parkedLine(2, "坏酸奶", 5, 1), tea, pearls};
        parked.numberPlate = QStringLiteral("A8");
        // The helper can fail fatally, which by itself would end just the helper; the macro ends
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(parkWithDamagedLine(parked, c.damaged, c.damage));

        // The second round shows that a refusal leaves the stored order as it was: it is found
        // again, refused again and still counted.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::vector<HangOrderInfo> stored = HangOrderService().queryOrdersByUserId(7);
            ASSERT_EQ(stored.size(), 1u);
            overlay.toasts.clear();
            // Starts as true so that a call that throws, and so assigns nothing, fails the next
            // check too instead of looking like a refusal.
            bool restored = true;
            EXPECT_NO_THROW(restored = awaitTask(HangOrderGetService().getOrder(stored.front())));
            EXPECT_FALSE(restored);
            EXPECT_EQ(overlay.toasts,
                      QStringList{trArgs(QStringLiteral("str_spjgjebzq"), {QString::fromUtf8(c.named)})});
            EXPECT_TRUE(cart->isEmpty());
            EXPECT_EQ(cart->numberPlate.peek(), QString());
            EXPECT_EQ(HangOrderService().getHangOrderCountWithCurrentUser(), 1);
        }
        HangOrderService().deleteOrderByUserId(7);
    }

    // A sound order with an add-on still comes back whole and leaves the store.
    expectPickedUpWhole({parkedLine(1, "矿泉水", 2, 3), tea, pearls}, Amount(20));
}
