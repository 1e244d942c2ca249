// Ordering on the table cart screen against the sample shop: a member at the
// table (her log-in and log-out re-price every dish, sent or not, and nothing
// goes to the kitchen twice), her prices on a dish's add-on through the
// settlement, also for an add-on chosen while she is logged in, her prices
// never coming after she left or to a table she left (a dish whose add-on
// price comes after she left lands at the list prices), always reaching dishes
// that load while she is there, an order that waits for an add-on's price, a
// price answer no dish may hold refused, the diners carried by a transfer, and
// an order button tapped on a table without a dish.

#include "routes/cashier/restaurant/screens/restaurant_screens_fixture.h"

#include "enums/goods_codes.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "support/amount_literal.h"
#include "support/http_wait.h"
#include "support/sample_scans.h"
#include "support/scanner_wedge.h"
#include "support/screenshot.h"
#include "support/toast_tally.h"
#include "support/window_tap.h"

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// A dish of the menu as the goods pane hands it over, with its member discount.
GoodsBean ordersDish(int64_t id, const char* name, Amount price, Amount memberDiscount = 100)
{
    GoodsBean dish;
    dish.id = id;
    dish.name = std::string(name);
    dish.sellPrice = price;
    dish.buyPrice = price * 0.5_amt;
    dish.type = 1;
    dish.discountType = 1;
    dish.memberDiscount = memberDiscount;
    dish.barcode = "69" + std::to_string(id);
    return dish;
}

// A sausage with cheese (2.00) as the goods pane hands it over.
GoodsBean ordersSausageWithCheese()
{
    GoodsBean sausage = ordersDish(300200, "烤肠", 28);
    GoodsBean cheese = ordersDish(300201, "加芝士", 2);
    cheese.originalSellPrice = cheese.sellPrice;
    cheese.number = 1;
    cheese.commodityExtraType = GoodsLineKind::addOn;
    sausage.chargings = std::vector<GoodsBean>{cheese};
    return sausage;
}

MemberInfoBean ordersMember()
{
    MemberInfoBean someone;
    someone.id = 7;
    someone.phone = "13800000007";
    someone.status = 1;
    someone.emlId = 2;
    return someone;
}

}  // namespace

class TableCartOrdersTest : public RestaurantScreensTest
{
protected:
    // The dishes of the current table, oldest first.
    std::vector<GoodsBean> dishesOfTable() const
    {
        std::vector<GoodsBean> dishes;
        for (const DeskOrderType& batch : cart->getCurDesk().orderTypeList)
            for (const GoodsBean& dish : batch.goodsBeanList) dishes.push_back(dish);
        return dishes;
    }
    // The pre-orders the back end holds for the table.
    static std::vector<json> preOrdersOf(long long tableId)
    {
        std::vector<json> held;
        const json state = sample("/sample/tables/state?shopId=101");
        for (const json& order : state["data"]["preOrders"])
            if (order.value("tableId", 0LL) == tableId) held.push_back(order);
        return held;
    }
    // The prices the back end holds for the table's dishes, by name, in its
    // pre-orders of that state (0 sent, -1 not sent).
    static std::map<std::string, double> pricesHeld(long long tableId, int state)
    {
        std::map<std::string, double> prices;
        for (const json& order : preOrdersOf(tableId))
            if (order.value("isDelete", 99) == state)
                for (const json& detail : order["details"])
                    prices[detail.value("name", "")] = detail.value("discountAfterPrice", 0.0);
        return prices;
    }
    // The settle button, and the settlement open over the screen.
    void openSettlement()
    {
        tapNamed(QStringLiteral("opSettle"));
        ASSERT_TRUE(
            waitUntil([this] { return settlement() != nullptr && !loadingShown(); }, kWaitLimit, "the settlement"));
    }
    // The settlement open comes to charge this amount.
    void settlementCharges(Amount paid, const char* what)
    {
        ASSERT_TRUE(
            waitUntil([&] { return settlement()->paidAmount == std::optional<Amount>(paid); }, kWaitLimit, what))
            << what << ": " << settlement()->paidAmount.value_or(-1).toMoneyText().toStdString();
    }
    // The member logs in (or out); the table is re-priced, saved and read back.
    void memberComesOrGoes(bool login, const char* what)
    {
        const size_t saves = countOf(kSave);
        if (login)
            member->setMember(ordersMember());
        else
            member->logout();
        ASSERT_TRUE(waitUntil([&] { return countOf(kSave) == saves + 1 && !loadingShown() && !cart->isSubmitting(); },
                              kWaitLimit, what));
    }
    SettlementController* settlement() const
    {
        return frame->findChild<SettlementMainPage*>() ? Di::find<SettlementController>() : nullptr;
    }
    _GoodsInfoPageState* infoPage() const
    {
        auto* page = frame->findChild<GoodsInfoPage*>();
        return page && page->state() ? static_cast<_GoodsInfoPageState*>(page->state()) : nullptr;
    }
    // The goods page of the table's only dish, opened by a tap on its row, with
    // one portion of its first add-on chosen; the confirmation is the caller's.
    void chooseAnAddOnOfTheDish()
    {
        pump();
        tapNamed(QStringLiteral("dishRow"));
        ASSERT_TRUE(waitUntil([&] { return infoPage() && !infoPage()->controller->relationGoodsBeans.empty(); },
                              kWaitLimit, "the goods page"));
        infoPage()->controller->stepRelation(0, 1);
        pump();
    }

    static std::vector<std::string> scansLookedUp() { return SampleScans::lookedUp(*backend); }

    static constexpr const char* kSave = "api/order-server/preOrder/save";
    static constexpr const char* kFind = "api/order-server/preOrder/find";
    static constexpr const char* kMemberPrices = "api/order-server/shop/memAct/addPostMacParam";
};

TEST_F(TableCartOrdersTest, AMemberAtTheTableOrdersEachDishOnceAtHerPricesAndHerLogOutSendsNothingBack)
{
    openBoard();
    openCartOf(QStringLiteral("A02"));  // opened, nothing ordered yet
    member->setMember(ordersMember());
    ASSERT_TRUE(member->isMemberLogin());
    (void)cart->add(ordersDish(300101, "红烧肉", 38, 90));
    (void)cart->add(ordersDish(300102, "清炒时蔬", 20, 80));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 2u && !loadingShown(); }));

    // Ordered: the tickets print and the screen closes, which logs her out.
    tapNamed(QStringLiteral("opPlaceOrder"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr; }));
    EXPECT_FALSE(member->isMemberLogin());
    const QByteArray pork = TablePrinters::gbk(QStringLiteral("红烧肉"));
    ASSERT_TRUE(waitUntil([&] { return TablePrinters::bytesTo(kitchenPrinter).contains(pork); }, kWaitLimit,
                          "the kitchen ticket"));
    // The log-out's re-pricing reads the order back and saves it as it was sent.
    ASSERT_TRUE(waitUntil([] { return countOf(kSave) == 2u; }, kWaitLimit, "the log-out's save"));
    ASSERT_TRUE(waitUntil([this] { return !cart->isSubmitting(); }));
    flushEvents();
    EXPECT_EQ(countOf(kSave), 2u);

    // Sent at her prices, and back at the list prices once she left: still sent.
    const std::vector<json> held = preOrdersOf(1102);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["isDelete"], 0);
    EXPECT_EQ(pricesHeld(1102, 0), (std::map<std::string, double>{{"红烧肉", 38.0}, {"清炒时蔬", 20.0}}));
    const json sent = requestsTo(kSave).front()["body"][0];
    EXPECT_EQ(sent["isDelete"], 0);
    std::map<std::string, double> sentAt;
    for (const json& detail : sent["details"])
        sentAt[detail.value("name", "")] = detail.value("discountAfterPrice", 0.0);
    EXPECT_EQ(sentAt, (std::map<std::string, double>{{"红烧肉", 34.2}, {"清炒时蔬", 16.0}}));

    // Opened again: both shown as sent, and ordering again sends nothing to the kitchen.
    ASSERT_TRUE(waitUntil([this] { return !loadingShown() && tileOf(QStringLiteral("A02")) != nullptr; }));
    openCartOf(QStringLiteral("A02"));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 2u; }));
    for (const GoodsBean& dish : dishesOfTable()) EXPECT_EQ(dish.orderStatus, std::optional<int64_t>(0)) << *dish.name;
    EXPECT_EQ(cart->sentCount, 2);
    EXPECT_EQ(cart->unsentCount, 0);
    EXPECT_EQ(cart->getPaidAmount(), 58);
    tapNamed(QStringLiteral("opPlaceOrder"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting(); }));
    flushEvents();
    EXPECT_EQ(TablePrinters::bytesTo(kitchenPrinter).count(pork), 1);
}

// Members are found at payment, after the dishes went to the kitchen: her
// log-in prices every dish of the table, sent or not, and her log-out gives
// the list prices back. Each dish stays in its batch and the kitchen hears
// nothing more.
TEST_F(TableCartOrdersTest, AMemberWhoLogsInAfterTheOrderGetsHerPricesOnEveryDishAndTheyStaySent)
{
    sample("/sample/tables/memberPrices", {{"list",
                                            {{{"commodityId", 300101}, {"memberDiscount", 90}},
                                             {{"commodityId", 300102}, {"memberDiscount", 80}},
                                             {{"commodityId", 300103}, {"memberDiscount", 80}}}}});
    openBoard();
    openCartOf(QStringLiteral("A02"));
    (void)cart->add(ordersDish(300101, "红烧肉", 38, 90));
    (void)cart->add(ordersDish(300102, "清炒时蔬", 20, 80));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 2u && !loadingShown(); }));
    tapNamed(QStringLiteral("opPlaceOrder"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting(); }));
    const QByteArray pork = TablePrinters::gbk(QStringLiteral("红烧肉"));
    ASSERT_TRUE(waitUntil([&] { return TablePrinters::bytesTo(kitchenPrinter).contains(pork); }, kWaitLimit,
                          "the kitchen ticket"));

    // Reopened with both sent; a cola comes in unsent, and the settlement opens.
    ASSERT_TRUE(waitUntil([this] { return !loadingShown() && tileOf(QStringLiteral("A02")) != nullptr; }));
    // The tap lands on the reloaded board, not on the tiles it replaces.
    ASSERT_TRUE(waitForAnswers());
    openCartOf(QStringLiteral("A02"));
    ASSERT_TRUE(waitUntil([this] { return cart->sentCount == 2; }));
    (void)cart->add(ordersDish(300103, "可乐", 5));
    ASSERT_TRUE(waitUntil([this] { return cart->unsentCount == 1; }));
    openSettlement();
    if (HasFatalFailure()) return;
    EXPECT_EQ(settlement()->paidAmount, std::optional<Amount>(63));

    struct Case
    {
        const char* what;
        bool login;
        Amount paid;
        std::map<std::string, double> sent;
        std::map<std::string, double> unsent;
    };
    const std::vector<Case> cases = {
        {"she logs in at the payment", true, 54.2_amt, {{"红烧肉", 34.2}, {"清炒时蔬", 16.0}}, {{"可乐", 4.0}}},
        {"she logs out", false, 63, {{"红烧肉", 38.0}, {"清炒时蔬", 20.0}}, {{"可乐", 5.0}}},
    };
    for (const Case& c : cases) {
        memberComesOrGoes(c.login, c.what);
        if (HasFatalFailure()) return;
        settlementCharges(c.paid, c.what);
        // The save wrote each dish in its own batch, and the table shows them so.
        EXPECT_EQ(pricesHeld(1102, 0), c.sent) << c.what;
        EXPECT_EQ(pricesHeld(1102, -1), c.unsent) << c.what;
        EXPECT_EQ(preOrdersOf(1102).size(), 2u) << c.what;
        EXPECT_EQ(cart->sentCount, 2) << c.what;
        EXPECT_EQ(cart->unsentCount, 1) << c.what;
        for (const GoodsBean& dish : dishesOfTable())
            EXPECT_EQ(dish.orderStatus, std::optional<int64_t>(*dish.name == "可乐" ? -1 : 0)) << c.what;
        EXPECT_EQ(TablePrinters::bytesTo(kitchenPrinter).count(pork), 1) << c.what;
    }
    EXPECT_EQ(countOf(kEditStatus), 1u);
}

// The member price check answers for the cheese alone: the add-on line takes
// the member's price and gives it back at her log-out, as the settlement
// shows; the screen's discount total reads in the till's language.
TEST_F(TableCartOrdersTest, AMembersPriceReachesADishsAddOnAndHerLogOutRestoresIt)
{
    sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 300201}, {"memberDiscount", 90}}}}});
    openBoard(101, QSize(1440, 810), {QStringLiteral("en"), QStringLiteral("US")});
    openCartOf(QStringLiteral("A02"));
    (void)cart->add(ordersSausageWithCheese());
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u; }));

    openSettlement();
    if (HasFatalFailure()) return;
    EXPECT_EQ(settlement()->paidAmount, std::optional<Amount>(30));
    struct Case
    {
        const char* what;
        bool login;
        Amount paid;
        const char* discount;
    };
    const std::vector<Case> cases = {
        {"logged in: the cheese at 90 %", true, 29.8_amt, "Discount:0.20"},
        {"logged out: the cheese at its price again", false, 30, "Discount:0.00"},
    };
    for (const Case& c : cases) {
        memberComesOrGoes(c.login, c.what);
        if (HasFatalFailure()) return;
        settlementCharges(c.paid, c.what);
        const std::vector<GoodsBean> lines = cart->findSettleGoodsList();
        ASSERT_EQ(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines[1].sellPrice, c.login ? std::optional<Amount>(1.8_amt) : std::optional<Amount>(2)) << c.what;
        auto* discount = qobject_cast<CommonTextLabel*>(named(QStringLiteral("totalDiscount")));
        ASSERT_NE(discount, nullptr);
        EXPECT_EQ(discount->text(), QString::fromLatin1(c.discount)) << c.what;
    }
}

// With a member logged in, an add-on comes at her price whether it comes with
// a new dish or is chosen on the goods page of a dish on the table (its row
// tapped); the settlement charges it so.
TEST_F(TableCartOrdersTest, AnAddOnChosenWhileAMemberIsLoggedInComesAtHerPrice)
{
    sample("/sample/tables/memberPrices",
           {{"list",
             {{{"commodityId", 300201}, {"memberDiscount", 90}}, {{"commodityId", 200041}, {"memberDiscount", 90}}}}});
    openBoard(101, QSize(1440, 810), {QStringLiteral("en"), QStringLiteral("US")});
    openCartOf(QStringLiteral("A02"));
    member->setMember(ordersMember());
    GoodsBean tea = ordersDish(200001, "东方树叶茉莉花茶 500ml", 5);
    tea.barcode = "6921168558032";
    (void)cart->add(tea);
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); }));

    // The tea's row opens its goods page: one pearl (2.00).
    chooseAnAddOnOfTheDish();
    if (HasFatalFailure()) return;
    EXPECT_EQ(infoPage()->controller->relationGoodsBeans.size(), 2u);
    EXPECT_EQ(infoPage()->controller->relationGoodsBeans[0].sellPrice, std::optional<Amount>(2));
    tapNamed(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<GoodsBean> dishes = dishesOfTable();
        return infoPage() == nullptr && dishes.size() == 1u && dishes[0].chargings && dishes[0].chargings->size() == 1u;
    }));

    (void)cart->add(ordersSausageWithCheese());
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 2u && !loadingShown(); }));

    std::map<std::string, Amount> addOns;
    for (const GoodsBean& line : cart->findSettleGoodsList())
        if (line.commodityExtraType == GoodsLineKind::addOn) addOns[*line.name] = line.sellPrice.value_or(-1);
    EXPECT_EQ(addOns, (std::map<std::string, Amount>{{"珍珠", 1.8_amt}, {"加芝士", 1.8_amt}}));
    auto* discount = qobject_cast<CommonTextLabel*>(named(QStringLiteral("totalDiscount")));
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(discount->text(), QStringLiteral("Discount:0.40"));

    openSettlement();
    if (HasFatalFailure()) return;
    EXPECT_EQ(settlement()->paidAmount, std::optional<Amount>(36.6_amt));
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("memberInfo"), QStringLiteral("table_member_add_on_settlement_en"))
            .isNull());
}

// Her prices are asked for at her log-in, and the answer comes only after she
// left: logged out at once, or by the order, which closes the screen. The
// answer changes nothing: the table stays at the list prices her log-out saved.
TEST_F(TableCartOrdersTest, AMemberPriceAnswerThatComesAfterSheLeftChangesNothing)
{
    struct Case
    {
        const char* what;
        bool order;
        int state;  // of the dish the back end holds
        size_t saves;
    };
    const std::vector<Case> cases = {
        {"she logs out again", false, -1, 1},
        {"the order logs her out", true, 0, 2},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 300104}, {"memberDiscount", 90}}}}});
        switches({{"hold", {"memberPrices"}}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        (void)cart->add(ordersDish(300104, "拍黄瓜", 8, 90));
        ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;

        member->setMember(ordersMember());
        ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 1u; }, kWaitLimit, "her prices asked")) << c.what;
        // The overlay of her check holds the finger off the screen: the order
        // (or her log-out) is started directly, as another path to it would.
        if (c.order)
            cartScreen()->placeOrder();
        else
            member->logout();
        ASSERT_TRUE(waitUntil([&] { return countOf(kSave) == c.saves && !cart->isSubmitting() && !loadingShown(); },
                              kWaitLimit, "the log-out's save"))
            << c.what;
        EXPECT_FALSE(member->isMemberLogin()) << c.what;

        // Her answer arrives now.
        sample("/sample/tables/release");
        ASSERT_TRUE(waitUntil([this] { return HttpManager::instance().inFlight() == 0 && !cart->isSubmitting(); },
                              kWaitLimit, "the answer taken"))
            << c.what;
        flushEvents();
        EXPECT_EQ(countOf(kSave), c.saves) << c.what;
        EXPECT_EQ(pricesHeld(1102, c.state), (std::map<std::string, double>{{"拍黄瓜", 8.0}})) << c.what;
        EXPECT_EQ(preOrdersOf(1102).size(), 1u) << c.what;
        EXPECT_EQ(cart->getPaidAmount(), 8) << c.what;
        frame.reset();
        pump();
        Di::reset();
    }
}

// While her prices are asked, the loading overlay stays over the screen (also
// when the goods pane reloads for her and hides its own): a tap on her log-out
// or on the order button reaches neither. The overlay goes when the check ends,
// with her prices or with the failure's message.
TEST_F(TableCartOrdersTest, TheOverlayOfAMembersPriceCheckStaysUntilTheCheckEnds)
{
    struct Case
    {
        const char* what;
        bool fails;
        Amount paid;
    };
    const std::vector<Case> cases = {
        {"her prices come", false, 7.2_amt},
        {"the check fails", true, 8},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 300104}, {"memberDiscount", 90}}}}});
        switches({{"hold", {"memberPrices"}}, {"memberPricesFailures", c.fails ? 1 : 0}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        (void)cart->add(ordersDish(300104, "拍黄瓜", 8, 90));
        ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;

        member->setMember(ordersMember());
        // Her check is out, and every other answer (the goods pane's for her) is in.
        ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 1u && HttpManager::instance().inFlight() == 1; },
                              kWaitLimit, "her prices asked"))
            << c.what;
        flushEvents();
        EXPECT_TRUE(loadingShown()) << c.what;
        for (const char* name : {"memberLogoutButton", "opPlaceOrder"}) {
            QWidget* button = named(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << c.what << ": " << name;
            tapThroughWindow(button);
            flushEvents();
        }
        EXPECT_TRUE(member->isMemberLogin()) << c.what;
        EXPECT_EQ(countOf(kSave), 0u) << c.what;
        EXPECT_TRUE(loadingShown()) << c.what;

        sample("/sample/tables/release");
        if (c.fails) {
            EXPECT_TRUE(waitUntil([this] { return toast() == QStringLiteral("会员价查询失败"); }, kWaitLimit,
                                  "the failure told"))
                << c.what;
        }
        ASSERT_TRUE(waitUntil(
            [this] { return countOf(kSave) == 1u && HttpManager::instance().inFlight() == 0 && !cart->isSubmitting(); },
            kWaitLimit, "the table saved"))
            << c.what;
        ASSERT_TRUE(waitUntil([this] { return !loadingShown(); }, kWaitLimit, "the overlay gone")) << c.what;
        EXPECT_EQ(cart->getPaidAmount(), c.paid) << c.what;
        EXPECT_TRUE(member->isMemberLogin()) << c.what;
        frame.reset();
        pump();
        Di::reset();
    }
}

// One member leaves and the next comes while the first one's log-out is still
// being saved: the table ends at the prices of the one logged in.
TEST_F(TableCartOrdersTest, AMemberWhoComesWhileTheLastOnesLogOutIsSavedGetsHerPrices)
{
    sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 300104}, {"memberDiscount", 90}}}}});
    openBoard();
    openCartOf(QStringLiteral("A02"));
    (void)cart->add(ordersDish(300104, "拍黄瓜", 8, 90));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); }));
    memberComesOrGoes(true, "the first member");
    if (HasFatalFailure()) return;

    switches({{"hold", {"save"}}});
    member->logout();
    ASSERT_TRUE(waitUntil([] { return countOf(kSave) == 2u; }, kWaitLimit, "the log-out's save"));
    MemberInfoBean next = ordersMember();
    next.id = 8;
    next.phone = "13800000008";
    member->setMember(next);
    ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 2u; }, kWaitLimit, "her prices asked"));
    // Her prices are saved once the log-out's save and read are done.
    switches({{"hold", json::array()}});
    ASSERT_TRUE(waitUntil(
        [this] {
            return countOf(kSave) == 3u && HttpManager::instance().inFlight() == 0 && !cart->isSubmitting() &&
                   !loadingShown();
        },
        kWaitLimit, "her prices saved"));
    flushEvents();
    EXPECT_EQ(cart->getPaidAmount(), 7.2_amt);
    EXPECT_EQ(pricesHeld(1102, -1), (std::map<std::string, double>{{"拍黄瓜", 7.2}}));
}

// A sausage with cheese is chosen while she is logged in, and her price for the
// cheese comes only after the cashier left the table and opened another: the
// dish goes on neither table.
TEST_F(TableCartOrdersTest, ADishWhoseAddOnPriceComesAfterItsTableWasLeftGoesOnNoTable)
{
    sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 300201}, {"memberDiscount", 90}}}}});
    switches({{"hold", {"memberPrices"}}});
    openBoard();
    openCartOf(QStringLiteral("A02"));
    member->setMember(ordersMember());
    (void)cart->add(ordersSausageWithCheese());
    ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 1u; }, kWaitLimit, "her prices asked"));
    leaveCart();
    ASSERT_TRUE(waitUntil([this] { return tileOf(QStringLiteral("A03")) != nullptr && !loadingShown(); }));
    openCartOf(QStringLiteral("A03"));  // 宫保鸡丁 and 米饭, sent

    sample("/sample/tables/release");
    ASSERT_TRUE(waitUntil([] { return HttpManager::instance().inFlight() == 0; }, kWaitLimit, "the answer taken"));
    flushEvents();
    std::vector<std::string> names;
    for (const GoodsBean& dish : dishesOfTable()) names.push_back(dish.name.value_or(""));
    EXPECT_EQ(names, (std::vector<std::string>{"宫保鸡丁", "米饭"}));
    EXPECT_EQ(cart->unsentCount, 0);
    EXPECT_EQ(countOf(kSave), 0u);
}

// The table's dishes did not load; a member logs in, and the cashier loads
// them again: they arrive at her prices, saved so and still sent.
TEST_F(TableCartOrdersTest, DishesLoadedAgainWhileAMemberIsLoggedInComeAtHerPrices)
{
    sample("/sample/tables/memberPrices",
           {{"list",
             {{{"commodityId", 300001}, {"memberDiscount", 90}}, {{"commodityId", 300002}, {"memberDiscount", 90}}}}});
    openBoard();
    switches({{"findFailures", 1}});
    openCartOf(QStringLiteral("A03"));  // 宫保鸡丁 38.00 and five 米饭 at 2.00, sent
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("reloadDishes")) != nullptr; }));
    member->setMember(ordersMember());
    ASSERT_TRUE(waitUntil([this] { return !loadingShown(); }));

    tapNamed(QStringLiteral("reloadDishes"));
    ASSERT_TRUE(waitUntil(
        [this] { return cart->dishesLoaded() && countOf(kSave) == 1u && !cart->isSubmitting() && !loadingShown(); },
        kWaitLimit, "the dishes loaded and saved at her prices"));
    EXPECT_EQ(cart->getPaidAmount(), 43.2_amt);
    EXPECT_EQ(pricesHeld(1103, 0), (std::map<std::string, double>{{"宫保鸡丁", 34.2}, {"米饭", 1.8}}));
    EXPECT_EQ(preOrdersOf(1103).size(), 1u);
    EXPECT_EQ(cart->sentCount, 2);
    EXPECT_EQ(cart->unsentCount, 0);
    flushEvents();
    EXPECT_EQ(TablePrinters::bytesTo(kitchenPrinter).size(), 0);
}

TEST_F(TableCartOrdersTest, ATransferCarriesTheTablesDinersIntoTheNextOrder)
{
    openBoard();
    openCartOf(QStringLiteral("A02"));  // 3 diners at a table of 4
    tapNamed(QStringLiteral("opTransfer"));
    ASSERT_TRUE(waitUntil(
        [this] { return selector() != nullptr && !selector()->tableList->tables.empty() && !loadingShown(); }));
    pump();
    tapTile(QStringLiteral("A01"));  // free, 4 seats
    tapNamed(QStringLiteral("selectorConfirm"));
    // The screen reads the new table's order.
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr && countOf(kFind) == 2u && !loadingShown(); }));
    ASSERT_EQ(cart->getCurDesk().id, std::optional<int64_t>(1101));
    EXPECT_EQ(cart->getCurDesk().dinersNum, std::optional<int64_t>(3));

    (void)cart->add(ordersDish(300101, "红烧肉", 38));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u; }));
    tapNamed(QStringLiteral("opPlaceOrder"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr; }));
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 1u; }));
    const json save = requestsTo(kSave).back()["body"];
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0]["tableId"], 1101);
    EXPECT_EQ(save[0]["peopleNum"], 3);
    EXPECT_EQ(requestsTo(kEditStatus).back()["body"], json({{"id", 1101}, {"status", 3}, {"dinersNum", 3}}));
    EXPECT_EQ(tableHeld(1101)["dinersNum"], 3);
}

TEST_F(TableCartOrdersTest, TheOrderButtonOnATableWithoutADishSendsNothing)
{
    // The rooms' linked group is emptied: ordered once, its dishes since taken away.
    for (const int table : {1202, 1203}) {
        sample("/sample/tables/preorders", {{"shopId", 101}, {"tableId", table}, {"preOrders", json::array()}});
    }
    openBoard();
    struct Case
    {
        const char* what;
        int area;
        const char* tile;
        bool orders;
    };
    const std::vector<Case> cases = {
        {"a single table without a dish", 0, "A02", false},
        {"a linked group without a dish", 1, "B02", false},
        {"a table whose dishes are all sent: ordered as before", 0, "A03", true},
    };
    for (const Case& c : cases) {
        tapNamed(QStringLiteral("areaTab%1").arg(c.area));
        ASSERT_TRUE(waitUntil([&] { return tileOf(QString::fromLatin1(c.tile)) != nullptr && !loadingShown(); }))
            << c.what;
        openCartOf(QString::fromLatin1(c.tile));
        tapNamed(QStringLiteral("opPlaceOrder"));
        if (c.orders) {
            ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting(); })) << c.what;
            continue;
        }
        // Told at once; nothing is out, and the screen stays.
        EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxtjsp"))) << c.what;
        EXPECT_FALSE(cart->isSubmitting()) << c.what;
        flushEvents();
        EXPECT_NE(cartScreen(), nullptr) << c.what;
        leaveCart();
    }
    // Only the table with sent dishes was saved and marked ordered.
    const std::vector<json> saves = requestsTo(kSave);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["body"][0]["tableId"], 1103);
    const std::vector<json> statuses = requestsTo(kEditStatus);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]["body"]["id"], 1103);
    EXPECT_EQ(tableHeld(1102)["status"], 2);
}

// Her prices for an add-on are asked while she is logged in, and come only
// after she left: the dish, new or edited on its goods page, lands at the list
// prices her log-out left on the table, and is ordered at them.
TEST_F(TableCartOrdersTest, ADishWhoseAddOnPriceComesAfterSheLeftLandsAtTheListPrices)
{
    struct Case
    {
        const char* what;
        bool edit;
        size_t saves;  // by her log-out
        std::map<std::string, double> ordered;
    };
    const std::vector<Case> cases = {
        {"a new dish with its add-on", false, 0, {{"烤肠", 28.0}, {"加芝士", 2.0}}},
        {"an add-on chosen for a dish on the table", true, 1, {{"东方树叶茉莉花茶 500ml", 5.0}, {"珍珠", 2.0}}},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        sample("/sample/tables/memberPrices", {{"list",
                                                {{{"commodityId", 300200}, {"memberDiscount", 90}},
                                                 {{"commodityId", 300201}, {"memberDiscount", 90}},
                                                 {{"commodityId", 200041}, {"memberDiscount", 90}}}}});
        sample("/sample/tables/activities", {{"list", json::array()}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        member->setMember(ordersMember());
        if (c.edit) {
            // The tea at her 90 % when added; a pearl chosen on its goods page.
            GoodsBean tea = ordersDish(200001, "东方树叶茉莉花茶 500ml", 5, 90);
            tea.barcode = "6921168558032";
            (void)cart->add(tea);
            ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;
            ASSERT_EQ(cart->getPaidAmount(), 4.5_amt) << c.what;
            chooseAnAddOnOfTheDish();
            if (HasFatalFailure()) return;
            switches({{"hold", {"memberPrices"}}});
            tapNamed(QStringLiteral("confirmButton"));
        } else {
            // The sausage at her 90 %, with cheese.
            GoodsBean sausage = ordersSausageWithCheese();
            sausage.memberDiscount = 90;
            switches({{"hold", {"memberPrices"}}});
            (void)cart->add(sausage);
        }
        ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 1u; }, kWaitLimit, "her prices asked")) << c.what;
        // Her check holds the overlay: she is logged out by another path.
        member->logout();
        ASSERT_TRUE(waitUntil([&] { return countOf(kSave) == c.saves && !cart->isSubmitting(); }, kWaitLimit,
                              "her log-out taken"))
            << c.what;

        sample("/sample/tables/release");
        ASSERT_TRUE(waitUntil(
            [this] {
                const std::vector<GoodsBean> dishes = dishesOfTable();
                return HttpManager::instance().inFlight() == 0 && dishes.size() == 1u && dishes[0].chargings &&
                       dishes[0].chargings->size() == 1u && !loadingShown();
            },
            kWaitLimit, "the dish landed"))
            << c.what;
        Amount listed;
        for (const auto& [name, price] : c.ordered) listed += Amount::fromReal(price);
        EXPECT_EQ(cart->getPaidAmount(), listed) << c.what;

        tapNamed(QStringLiteral("opPlaceOrder"));
        ASSERT_TRUE(
            waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting(); }, kWaitLimit, "ordered"))
            << c.what;
        EXPECT_EQ(pricesHeld(1102, 0), c.ordered) << c.what;
        frame.reset();
        pump();
        Di::reset();
    }
}

// An add-on is chosen for a dish on the table while a member is logged in,
// and the order is asked for before her price for it comes: by a tap, which
// the overlay of her check holds off, or by another path, which is refused
// with a word. Nothing goes to the kitchen until the add-on is on the dish;
// then it is ordered and printed with it.
TEST_F(TableCartOrdersTest, AnOrderAskedForWhileAnAddOnsPriceIsAskedWaitsForTheAddOn)
{
    struct Case
    {
        const char* what;
        bool tapped;
    };
    const std::vector<Case> cases = {
        {"the order button tapped", true},
        {"the order started by another path", false},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 200041}, {"memberDiscount", 90}}}}});
        sample("/sample/tables/activities", {{"list", json::array()}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        member->setMember(ordersMember());
        GoodsBean tea = ordersDish(200001, "东方树叶茉莉花茶 500ml", 5);
        tea.barcode = "6921168558032";
        (void)cart->add(tea);
        ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;
        chooseAnAddOnOfTheDish();
        if (HasFatalFailure()) return;
        switches({{"hold", {"memberPrices"}}});
        tapNamed(QStringLiteral("confirmButton"));
        ASSERT_TRUE(waitUntil([] { return countOf(kMemberPrices) == 1u; }, kWaitLimit, "her prices asked")) << c.what;

        if (c.tapped) {
            QWidget* button = named(QStringLiteral("opPlaceOrder"));
            ASSERT_NE(button, nullptr) << c.what;
            EXPECT_TRUE(loadingShown()) << c.what;
            tapAtOnce(button);
        } else {
            cartScreen()->placeOrder();
            EXPECT_EQ(toast(), trKey(QStringLiteral("str_cpjgcxz"))) << c.what;
        }
        // Nothing was started: no save is out, none was made.
        EXPECT_FALSE(cart->isSubmitting()) << c.what;
        flushEvents();
        EXPECT_EQ(countOf(kSave), 0u) << c.what;
        EXPECT_NE(cartScreen(), nullptr) << c.what;

        sample("/sample/tables/release");
        ASSERT_TRUE(waitUntil(
            [this] {
                const std::vector<GoodsBean> dishes = dishesOfTable();
                return HttpManager::instance().inFlight() == 0 && dishes.size() == 1u && dishes[0].chargings &&
                       dishes[0].chargings->size() == 1u && !loadingShown();
            },
            kWaitLimit, "the add-on on the dish"))
            << c.what;
        tapNamed(QStringLiteral("opPlaceOrder"));
        ASSERT_TRUE(
            waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting(); }, kWaitLimit, "ordered"))
            << c.what;
        EXPECT_EQ(pricesHeld(1102, 0), (std::map<std::string, double>{{"东方树叶茉莉花茶 500ml", 5.0}, {"珍珠", 1.8}}))
            << c.what;
        const QByteArray pearl = TablePrinters::gbk(QStringLiteral("珍珠"));
        EXPECT_TRUE(waitUntil([&] { return TablePrinters::bytesTo(kitchenPrinter).contains(pearl); }, kWaitLimit,
                              "the pearl on the kitchen ticket"))
            << c.what;
        frame.reset();
        pump();
        Di::reset();
        fakeusb_reset();
        kitchenPrinter = TablePrinters::plugPrinter(22305, "SN-KITCHEN");
    }
}

// A member price or promotion answer with a figure no dish may hold, or text
// where the figure goes, for a dish on the table when she logs in, or for the add-on of a dish added while
// she is there: the dish keeps the price it had, one message names the goods,
// the table is saved so, and the settlement charges what the dish shows.
TEST_F(TableCartOrdersTest, ADamagedPriceAnswerLeavesTheDishAtItsPrice)
{
    struct Case
    {
        const char* what;
        json memberPrice;
        json activity;  // none: no promotion
        int64_t discountType;
        Amount price;
        bool addOn = false;  // the answer is for the cheese of a sausage added after her log-in
    };
    const json noPromotion;
    const std::vector<Case> cases = {
        {"a member discount of -50", {{"memberDiscount", -50}}, noPromotion, 1, 8},
        {"a member discount of 150", {{"memberDiscount", 150}}, noPromotion, 1, 8},
        {"a member price of -3", {{"memberPrice", -3}}, noPromotion, 2, 8},
        {"a member price of 1e20", {{"memberPrice", 1e20}}, noPromotion, 2, 8},
        {"a fold of -50 stacked on her 90 %",
         {{"memberDiscount", 90}},
         {{"activityId", 9}, {"activityName", "坏折扣"}, {"fold", -50}, {"foldUpFold", 1}},
         1,
         7.2_amt},
        {"an add-on's member discount of -50", {{"memberDiscount", -50}}, noPromotion, 1, 30, true},
        {"a member price that is text", {{"memberPrice", "NaN"}}, noPromotion, 2, 8},
        {"an add-on's member discount that is text", {{"memberDiscount", "NaN"}}, noPromotion, 1, 30, true},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        json answer = c.memberPrice;
        answer["commodityId"] = c.addOn ? 300201 : 300104;
        sample("/sample/tables/memberPrices", {{"list", json::array({answer})}});
        json promotions = json::array();
        if (!c.activity.is_null()) {
            json promotion = c.activity;
            promotion["id"] = 300104;
            promotions.push_back(promotion);
        }
        sample("/sample/tables/activities", {{"list", promotions}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        const char* name = c.addOn ? "加芝士" : "拍黄瓜";
        if (c.addOn) {
            member->setMember(ordersMember());
            (void)cart->add(ordersSausageWithCheese());
            ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;
            ASSERT_EQ(countOf(kMemberPrices), 1u) << c.what;
        } else {
            GoodsBean cucumber = ordersDish(300104, "拍黄瓜", 8);
            cucumber.discountType = c.discountType;
            cucumber.memberPrice = 7;
            (void)cart->add(cucumber);
            ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;
            memberComesOrGoes(true, c.what);
            if (HasFatalFailure()) return;
            EXPECT_EQ(pricesHeld(1102, -1), (std::map<std::string, double>{{name, c.price.toReal()}})) << c.what;
        }
        EXPECT_EQ(toast(), trArgs(QStringLiteral("str_hyjhdjbzq"), {QString::fromUtf8(name)})) << c.what;
        EXPECT_EQ(cart->getPaidAmount(), c.price) << c.what;

        openSettlement();
        if (HasFatalFailure()) return;
        settlementCharges(c.price, c.what);
        frame.reset();
        pump();
        Di::reset();
    }
}

// Her price answer of which one record does not read: the dish of that record
// keeps its price, the other dish takes hers, and one message names the first.
TEST_F(TableCartOrdersTest, AnUnreadableRecordOfHerPriceAnswerLeavesTheOtherRecordsTaken)
{
    sample("/sample/tables/memberPrices",
           {{"list", json::array({{{"commodityId", 300104}, {"memberDiscount", 50}, {"memberPrice", "NaN"}},
                                  {{"commodityId", 300101}, {"memberDiscount", 90}}})}});
    sample("/sample/tables/activities", {{"list", json::array()}});
    openBoard();
    openCartOf(QStringLiteral("A02"));
    (void)cart->add(ordersDish(300104, "拍黄瓜", 8));
    (void)cart->add(ordersDish(300101, "红烧肉", 38));
    ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 2u && !loadingShown(); }));
    ToastTally tally(OverlayPresenter::current());

    memberComesOrGoes(true, "her log-in");
    if (HasFatalFailure()) return;

    EXPECT_EQ(tally.toasts, QStringList{trArgs(QStringLiteral("str_hyjhdjbzq"), {QStringLiteral("拍黄瓜")})});
    EXPECT_EQ(pricesHeld(1102, -1), (std::map<std::string, double>{{"拍黄瓜", 8.0}, {"红烧肉", 34.2}}));
    EXPECT_EQ(cart->getPaidAmount(), 42.2_amt);
    openSettlement();
    if (HasFatalFailure()) return;
    settlementCharges(42.2_amt, "her log-in");
}

// A scan that comes while a wait of the table's screen holds the window (the
// loading overlay up, the back end holding its answer) is not lost: once the
// wait ends it is looked up as if scanned then, once and in the order scanned;
// where the page it was scanned on is no longer on top, a lasting message
// names it instead. The scanner types into the window as the window system
// delivers keys, without waiting for the overlay.
TEST_F(TableCartOrdersTest, AScanDuringAWaitIsTakenWhenItEndsOrNamedInAMessage)
{
    using Step = std::function<void()>;
    struct Case
    {
        const char* what;
        // Starts the wait; the back end holds its answer.
        Step wait;
        std::vector<QString> codes;
        // Scanned dishes, in order; none: a message names the codes.
        std::vector<std::string> dishes;
    };
    const QString iceTea = QStringLiteral("6925303721367");
    const QString greenTea = QStringLiteral("6920459905180");
    const Step herPriceCheck = [this] {
        switches({{"hold", {"memberPrices"}}});
        member->setMember(ordersMember());
    };
    const Step anAddOnsConfirmation = [this] {
        memberComesOrGoes(true, "she logs in");
        chooseAnAddOnOfTheDish();
        switches({{"hold", {"memberPrices"}}});
        tapNamed(QStringLiteral("confirmButton"));
    };
    const Step theSettlementOpening = [this] {
        switches({{"hold", {"activities"}}});
        tapNamed(QStringLiteral("opSettle"));
    };
    const std::vector<Case> cases = {
        {"her log-in's price check", herPriceCheck, {iceTea}, {"统一冰红茶 500ml"}},
        {"an add-on's confirmation", anAddOnsConfirmation, {iceTea}, {"统一冰红茶 500ml"}},
        {"two scans during her price check",
         herPriceCheck,
         {iceTea, greenTea},
         {"统一冰红茶 500ml", "康师傅绿茶 500ml"}},
        {"the settlement opening", theSettlementOpening, {iceTea}, {}},
    };
    for (const Case& c : cases) {
        sample("/sample/tables/reset");
        SampleScans::reset(*backend);
        sample("/sample/tables/memberPrices", {{"list", {{{"commodityId", 200001}, {"memberDiscount", 90}}}}});
        sample("/sample/tables/activities", {{"list", json::array()}});
        openBoard();
        openCartOf(QStringLiteral("A02"));
        // The till's window has the keyboard, and the scanner field its focus.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get())) << c.what;
        GoodsBean tea = ordersDish(200001, "东方树叶茉莉花茶 500ml", 5, 90);
        tea.barcode = "6921168558032";
        (void)cart->add(tea);
        ASSERT_TRUE(waitUntil([this] { return dishesOfTable().size() == 1u && !loadingShown(); })) << c.what;
        c.wait();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([] { return HttpManager::instance().inFlight() == 1; }, kWaitLimit, "the answer held"))
            << c.what;
        flushEvents();
        ASSERT_TRUE(loadingShown()) << c.what;
        for (const QString& code : c.codes) scanIntoWindow(frame.get(), code);
        flushEvents();
        EXPECT_TRUE(scansLookedUp().empty()) << c.what;

        // The answer comes, and every later one at once.
        switches({{"hold", json::array()}});
        std::vector<std::string> codes;
        for (const QString& code : c.codes) codes.push_back(code.toStdString());
        if (!c.dishes.empty()) {
            EXPECT_TRUE(waitUntil(
                [&] {
                    std::vector<std::string> scanned;
                    for (const GoodsBean& dish : dishesOfTable())
                        if (dish.id != 200001) scanned.push_back(dish.name.value_or(""));
                    return scanned == c.dishes && !loadingShown();
                },
                kWaitLimit, "the scanned dishes"))
                << c.what;
            EXPECT_EQ(SampleScans::lookedUpInAnyOrder(*backend), SampleScans::inAnyOrder(codes)) << c.what;
        } else {
            const QString named =
                trArgs(QStringLiteral("str_jzsmwjr"), {QStringList(c.codes.begin(), c.codes.end()).join(u"、")});
            EXPECT_TRUE(
                waitUntil([&] { return !loadingShown() && toast().endsWith(named); }, kWaitLimit, "the codes named"))
                << c.what << ": " << toast().toStdString();
            // The message stays until the cashier has seen it.
            clock.advance(OverlaySlot::toastDurationMs * 2);
            flushEvents();
            EXPECT_TRUE(toast().endsWith(named)) << c.what;
            EXPECT_TRUE(scansLookedUp().empty()) << c.what;
        }
        frame.reset();
        pump();
        Di::reset();
    }
}
