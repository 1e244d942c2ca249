// The table order cart as a model: batches, counts, totals, the dishes to
// settle, a linked group's own dishes, adding, the customer display's cart
// message and the tables' status texts.

#include "routes/cashier/restaurant/desk_cart_fixture.h"

#include "framework/translations.h"
#include "routes/cashier/restaurant/handler/desk_common_handler.h"
#include "support/display_host.h"

#include <set>

namespace {

using DeskCartModel = DeskCartFixture;

// A dish as a batch holds it: state, quantity, list and sell price as texts.
GoodsBean batchDish(int64_t table, int64_t id, int64_t state, const char* number, const char* listPrice,
                    const char* sellPrice)
{
    // The sell price goes in through dish(), which also derives a buy price of half of it and a
    // barcode from the id. The list price is set apart below, so a dish can carry a discount: list
    // "10" and sell "9" take 1 off each portion.
    GoodsBean g =
        DeskCartFixture::dish(id, Amount::fromText(QString::fromLatin1(sellPrice)), "菜" + std::to_string(id));
    g.originalSellPrice = Amount::fromText(QString::fromLatin1(listPrice));
    g.number = Amount::fromText(QString::fromLatin1(number));
    g.orderStatus = state;
    g.tableId = table;
    // The local id names table and dish, as "dish-1-5" for dish 5 of table 1. Tests find lines and
    // compare settled lists by it, so a table and id pair must not repeat within one test.
    g.addMaterialId = "dish-" + std::to_string(table) + "-" + std::to_string(id);
    // The same sum as the id in batchOf: unsent (-1) gives 499, sent (0) gives 500, checked out
    // (1) gives 501. Change one and the dishes no longer name the batch they lie in.
    g.deskOrderId = 500 + state;
    return g;
}

DeskOrderType batchOf(int64_t state, std::vector<GoodsBean> dishes)
{
    DeskOrderType batch;
    // The batch's state sits in isDelete: -1 not sent, 0 sent, 1 checked out. It must equal the
    // orderStatus given to the dishes inside, which batchDish takes separately.
    batch.isDelete = state;
    batch.id = 500 + state;
    batch.goodsBeanList = std::move(dishes);
    return batch;
}

DeskModel tableOf(int64_t id, std::vector<DeskOrderType> batches, int64_t relation = 0)
{
    DeskModel desk;
    desk.id = id;
    desk.deskName = "T" + std::to_string(id);
    desk.areaName = "大厅";
    desk.status = 3;
    desk.capacity = 4;
    desk.isRelation = relation;
    // Relation 1 is a linked group and needs the group's id and name. The merged tables below use
    // 2 and 3 and get neither.
    if (relation == 1) {
        desk.relationDesk = 9001;
        desk.relationName = "聚餐组";
    }
    desk.orderTypeList = std::move(batches);
    return desk;
}

DeskModel groupEntry()
{
    DeskModel entry;
    entry.id = 9001;
    entry.deskName = "聚餐组";
    // A linked group's own entry: its id equals its relationDesk, and isRelationDeskFlag tells it
    // from the tables it links. Tests put it first in the list, so it is table(0).
    entry.isRelation = 1;
    entry.relationDesk = 9001;
    entry.isRelationDeskFlag = true;
    return entry;
}

std::string text(const Amount& amount)
{
    // Amounts are compared as their shortest text, so a case can say "48" and a failure prints
    // figures that can be read.
    return amount.toShortestText().toStdString();
}

}  // namespace

TEST_F(DeskCartModel, CountsTotalsAndTheSettledDishesLeaveOutReturnedAndCheckedOutDishes)
{
    struct Case
    {
        const char* name;
        std::vector<DeskModel> desks;
        int current;
        // For "one table" this is 2 + 1 + 3 = 6: the sent dish counts its 2 portions, the weighed
        // one counts 1 whatever it weighs, the selected unsent one counts 3. The returned and the
        // checked-out dish count nothing.
        std::string goodsNumber;
        int sent, unsent, selectedSent, selectedUnsent;
        // total is at list price and paid at sell price. For "one table": 2 x 10 + 0.75 x 20 + 3 x
        // 5 = 50 against 2 x 9 + 15 + 15 = 48.
        std::string total, paid;
        std::vector<std::string> settled;  // local ids, in table, batch and dish order
    };
    GoodsBean returned = batchDish(1, 2, 0, "1", "8", "8");
    // An updateType of 3 marks a returned dish. It stays in its sent batch, so each count and sum
    // has to pass over it by this mark and not by the batch's state.
    returned.updateType = 3;
    GoodsBean selectedSent = batchDish(1, 1, 0, "2", "10", "9");
    selectedSent.isSelect = true;
    GoodsBean selectedUnsent = batchDish(1, 4, -1, "3", "5", "5");
    selectedUnsent.isSelect = true;
    GoodsBean weighed = batchDish(1, 3, -1, "0.75", "20", "20");
    weighed.type = 2;
    const std::vector<DeskOrderType> single = {
        batchOf(0, {selectedSent, returned}),
        batchOf(-1, {weighed, selectedUnsent}),
        batchOf(1, {batchDish(1, 5, 1, "1", "100", "100")}),
    };
    // With its 3 x 12 = 36 and table 2's 3 x 4 = 12 the group comes to 48. The number of goods is
    // 3 + 1 = 4, as table 2's dish counts once.
    GoodsBean onEntry = batchDish(9001, 6, -1, "3", "12", "12");
    const std::vector<Case> cases = {
        {"one table", {tableOf(1, single)}, 0, "6", 1, 2, 1, 1, "50", "48", {"dish-1-1", "dish-1-3", "dish-1-4"}},
        {"an empty order", {}, 0, "0", 0, 0, 0, 0, "0", "0", {}},
        // In a linked group the whole group is one order; a dish of a table
        // other than the first counts 1 whatever its quantity.
        {"a linked group",
         {tableOf(9001, {batchOf(-1, {onEntry})}, 1), tableOf(2, {batchOf(0, {batchDish(2, 7, 0, "3", "4", "4")})}, 1)},
         0,
         "4",
         1,
         1,
         0,
         0,
         "48",
         "48",
         {"dish-9001-6", "dish-2-7"}},
        // A merge's member alone is the order; a table other than the first counts its dishes one each.
        {"a merged table",
         {tableOf(1, single, 3), tableOf(2, {batchOf(0, {batchDish(2, 7, 0, "3", "4", "4")})}, 2)},
         1,
         "1",
         1,
         0,
         0,
         0,
         "12",
         "12",
         {"dish-2-7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DeskModel> desks = c.desks;
        // tableOf does not set the flag of a group's own entry, so it is set here on the copy;
        // groupEntry() does it for the other tests.
        if (!desks.empty() && desks.front().id == 9001) desks.front().isRelationDeskFlag = true;
        cart->setDeskModels(desks);
        cart->curDeskIndex.set(c.current);
        // The counts read below are fields of the cart, so update() comes last, after both the
        // tables and the current index are in place.
        cart->update();
        EXPECT_EQ(text(cart->goodsNumber), c.goodsNumber);
        EXPECT_EQ(cart->sentCount, c.sent);
        EXPECT_EQ(cart->unsentCount, c.unsent);
        EXPECT_EQ(cart->selectedSentCount, c.selectedSent);
        EXPECT_EQ(cart->selectedUnsentCount, c.selectedUnsent);
        EXPECT_EQ(text(cart->getTotalAmount()), c.total);
        EXPECT_EQ(text(cart->getPaidAmount()), c.paid);
        EXPECT_EQ(text(cart->getDiscountAmount()), text(Amount::fromText(QString::fromStdString(c.total)) -
                                                        Amount::fromText(QString::fromStdString(c.paid))));
        std::vector<std::string> settled;
        // A dish without a local id appears as "?" in the compared list, where reading an empty
        // optional would throw.
        for (const GoodsBean& g : cart->findSettleGoodsList()) settled.push_back(g.addMaterialId.value_or("?"));
        EXPECT_EQ(settled, c.settled);
    }
}

TEST_F(DeskCartModel, ALinkedGroupsOwnDishesAreSharedByItsTablesOnCopies)
{
    for (const int tables : {2, 3}) {
        SCOPED_TRACE(tables);
        // The second pass uses tables 1112 and 1113 again. Without the reset they would still hold
        // the orders saved by the first pass.
        sample("/sample/tables/reset");
        std::vector<DeskModel> desks = {groupEntry()};
        for (int i = 0; i < tables; ++i) desks.push_back(deskOf(1112 + i));
        for (DeskModel& desk : desks) desk.isRelation = 1;
        cart->setDeskModels(desks);
        cart->screenOpened(proxy());

        ASSERT_TRUE(awaitTask(cart->add(dish(301, 12, "凉菜"))));
        GoodsBean fish = dish(302, 60, "称重鱼", 2);
        // The weight is set before adding, since the scripted weight dialog has no answer here and
        // the cart would then add nothing.
        fish.number = 1.5_amt;
        ASSERT_TRUE(awaitTask(cart->add(fish)));

        // On the group's own entry a plain dish is one portion per table; a weight stays.
        const DeskTableCart* entry = cart->table(0);
        ASSERT_EQ(entry->dishes().size(), 2u);
        EXPECT_EQ(entry->dishes().lines()[1].number, Amount(tables));
        EXPECT_EQ(entry->dishes().lines()[0].number, 1.5_amt);
        EXPECT_EQ(text(cart->goodsNumber), std::to_string(tables + 1));

        // The shared dishes come in the order they were added, the reverse of lines(). The plain
        // dish falls to 1 per table and the 1.5 of fish is divided: 0.75 each for two tables, 0.5
        // each for three.
        const std::vector<GoodsBean> shared = cart->getRelationDeskGoods();
        ASSERT_EQ(shared.size(), 2u);
        EXPECT_EQ(shared[0].number, Amount(1));
        EXPECT_EQ(text(shared[1].number.value_or(0)), tables == 2 ? "0.75" : "0.5");
        // The entry keeps its quantities.
        EXPECT_EQ(entry->dishes().lines()[1].number, Amount(tables));
        EXPECT_EQ(entry->dishes().lines()[0].number, 1.5_amt);

        // Saved: each table holds one portion and its share of the weight; the group's id holds nothing.
        ASSERT_TRUE(awaitTask(cart->makeUnOrder(cart->deskModels(), false, false)));
        // The shares are summed over the tables, so a share lost or rounded away in saving shows
        // up as a sum other than 1.5.
        Amount weighedTogether;
        for (int i = 0; i < tables; ++i) {
            const std::vector<nlohmann::json> orders = preOrdersOf(1112 + i);
            ASSERT_EQ(orders.size(), 1u);
            EXPECT_EQ(orders[0]["isDelete"], -1);
            ASSERT_EQ(orders[0]["details"].size(), 2u);
            EXPECT_EQ(orders[0]["details"][0]["count"], 1.0);
            weighedTogether += Amount::fromReal(orders[0]["details"][1]["count"].get<double>());
        }
        EXPECT_EQ(text(weighedTogether), "1.5");
        EXPECT_TRUE(preOrdersOf(9001).empty());
    }
}

TEST_F(DeskCartModel, EveryDishIsADishOfItsOwnInTheUnsentBatch)
{
    struct Case
    {
        const char* name;
        std::vector<DeskOrderType> batches;
        std::vector<int64_t> statesAfter;  // batch states after two dishes were added
        // The index at which the unsent batch must stand afterwards. An existing one is used where
        // it is (index 1 of three); a missing one is added behind the sent batch.
        std::size_t unsentBatch;
    };
    const std::vector<Case> cases = {
        {"no batch yet", {}, {-1}, 0},
        {"sent, unsent, checked out",
         {batchOf(0, {batchDish(1, 1, 0, "1", "5", "5")}), batchOf(-1, {batchDish(1, 2, -1, "1", "5", "5")}),
          batchOf(1, {batchDish(1, 3, 1, "1", "5", "5")})},
         {0, -1, 1},
         1},
        {"only sent", {batchOf(0, {batchDish(1, 1, 0, "1", "5", "5")})}, {0, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cart->setDeskModels({tableOf(1, c.batches)});
        const std::size_t before = cart->table(0)->dishes().size();
        // The same dish is added twice on purpose: the cart must keep two lines of quantity 1 and
        // not one line of 2.
        ASSERT_TRUE(awaitTask(cart->add(dish(9, 7.5_amt, "豆花"))));
        ASSERT_TRUE(awaitTask(cart->add(dish(9, 7.5_amt, "豆花"))));
        const DeskTableCart* table = cart->table(0);
        std::vector<int64_t> states;
        // A batch without a state is written as -99, which no case expects, so it fails the
        // comparison.
        for (const DeskBatch& batch : table->batches) states.push_back(batch.isDelete.value_or(-99));
        EXPECT_EQ(states, c.statesAfter);
        const std::vector<CartLineKey> added = table->keysOf(c.unsentBatch);
        // Checked before the subtraction below: the size is unsigned, and size() - 2 of a shorter
        // list would wrap round to a huge index.
        ASSERT_GE(added.size(), 2u);
        const GoodsBean& first = *table->dishes().line(added[added.size() - 2]);
        const GoodsBean& second = *table->dishes().line(added.back());
        EXPECT_EQ(table->dishes().size(), before + 2);
        EXPECT_NE(first.addMaterialId, second.addMaterialId);
        for (const GoodsBean* g : {&first, &second}) {
            EXPECT_EQ(g->number, Amount(1));
            EXPECT_EQ(g->orderStatus, -1);
            EXPECT_EQ(g->tableId, 1);
            // No pre-order id until the order has been saved and read back. Removing a dish relies
            // on this to tell whether the back end must be told.
            EXPECT_FALSE(g->deskOrderId);
        }
    }

    // Weighed goods without a weight ask for it; a dialog closed adds nothing.
    cart->setDeskModels({tableOf(1, {})});
    weight.reset();
    EXPECT_FALSE(awaitTask(cart->add(dish(10, 30, "散装虾", 2))));
    EXPECT_TRUE(cart->table(0)->dishes().empty());
    weight = 0.42;
    EXPECT_TRUE(awaitTask(cart->add(dish(10, 30, "散装虾", 2))));
    EXPECT_EQ(cart->table(0)->dishes().lines()[0].number, 0.42_amt);
    EXPECT_EQ(text(cart->goodsNumber), "1");
}

TEST_F(DeskCartModel, TheDisplayHearsTheTablesSettledDishesOncePerTurn)
{
    // The recorder stands before the table is set, so that the first message is caught and can be
    // waited for.
    DisplayChannelRecorder display;
    GoodsBean returned = batchDish(1, 2, 0, "1", "8", "8");
    returned.updateType = 3;
    cart->setDeskModels({tableOf(1, {batchOf(0, {batchDish(1, 1, 0, "2", "10", "9"), returned}),
                                     batchOf(1, {batchDish(1, 5, 1, "1", "100", "100")})})});
    ASSERT_TRUE(waitUntil([&] { return !display.messages.empty(); }));
    flushEvents();
    // The count is taken after the first message has come and pending events have run. The dish
    // and the number plate then change the order in two places, and together they may add just one
    // message.
    const std::size_t before = display.messages.size();
    awaitTask(cart->add(dish(3, 6.5_amt, "米酒")));
    cart->numberPlate.set(QStringLiteral("12"));
    ASSERT_TRUE(waitUntil([&] { return display.messages.size() > before; }));
    flushEvents();
    EXPECT_EQ(display.messages.size(), before + 1);

    const ShopCartOrderInfoMessage message = display.last();
    EXPECT_EQ(message.deskNumber, "T1");
    EXPECT_EQ(message.cardNumber, "12");
    ASSERT_TRUE(message.commodities);
    ASSERT_EQ(message.commodities->size(), 2u);
    // 2 portions at the sell price of 9, not the list price of 10. With the 6.5 of the added dish
    // the total is 24.5; the returned and the checked-out dish are not in the message.
    EXPECT_EQ(message.commodities->at(0).totalPrice, 18.0);
    EXPECT_EQ(message.commodities->at(1).name, "米酒");
    EXPECT_EQ(message.totalAmount, 24.5);
}

// The message text sent keeps the text of each unchanged dish; it stays the
// text of the whole message written at once, whatever changed and however.
TEST_F(DeskCartModel, TheMessageSentIsTheWholeOrderWrittenAtOnce)
{
    DisplayChannelRecorder display;
    const auto written = [&] {
        // The yardstick: builds the whole message afresh and writes it out, while subScreenText()
        // may reuse the texts it kept for single dishes.
        return SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cart->subScreenMessage()).toText();
    };
    const auto keyOf = [&](const char* localId) {
        // The id must exist, as the result is dereferenced unchecked. The key is looked up anew in
        // each step because steps remove dishes and replace tables.
        return *cart->currentTable()->dishes().findByLocalId(std::string(localId));
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in this order on one cart and build on each other; "dish-1-1", for instance,
    // is edited before the step that removes it.
    const std::vector<Step> steps = {
        {"a table with a sent, a returned and a checked-out batch",
         [&] {
             GoodsBean returned = batchDish(1, 2, 0, "1", "8", "8");
             returned.updateType = 3;
             GoodsBean tricky = batchDish(1, 3, 0, "3", "0.1", "0.1");
             // The name holds quotes, a backslash and the text of the message's own list key. It
             // must come out escaped, and must not be mistaken for the place where the dishes go.
             tricky.name = R"(名字 "commodities":[] \ 引号)";
             cart->setDeskModels({tableOf(1, {batchOf(0, {batchDish(1, 1, 0, "2", "10", "9"), returned, tricky}),
                                              batchOf(1, {batchDish(1, 5, 1, "1", "100", "100")})})});
         }},
        {"dishes added",
         [&] {
             awaitTask(cart->add(dish(6, 6.5_amt, "米酒")));
             awaitTask(cart->add(dish(7, 30.970000000000002_amt, "油条")));
         }},
        {"a dish edited in place, not yet updated",
         [&] { cart->currentTable()->dishes().edit(keyOf("dish-1-1"))->number = 5; }},
        {"and updated", [&] { cart->update(); }},
        {"a record held from an edit changed after a message was written",
         [&] {
             GoodsBean* held = cart->currentTable()->dishes().edit(keyOf("dish-1-3"));
             (void)cart->subScreenText();
             // Changed through the old pointer after the text was written once more. The edit()
             // call came before that writing, so it alone cannot tell the cart that the kept text
             // is stale.
             held->number = 9;
             cart->update();
         }},
        {"a waiter and a number plate",
         [&] {
             ShopSaleManBean waiter;
             waiter.assistantStaff = "小\"王\"";
             // Set straight on the cart, with quotes in the name: the parts of the message around
             // the dishes must be current and escaped too.
             cart->saleManBean = waiter;
             cart->numberPlate.set(QStringLiteral("08"));
         }},
        {"a dish removed",
         [&] {
             cart->currentTable()->dishes().remove(keyOf("dish-1-1"));
             cart->update();
         }},
        {"the tables replaced",
         [&] { cart->setDeskModels({tableOf(2, {batchOf(0, {batchDish(2, 8, 0, "1", "4", "4")})})}); }},
        {"emptied",
         [&] {
             cart->currentTable()->clearDishes();
             cart->update();
         }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(cart->subScreenText(), written()) << step.what;
        // Lets messages already due from the change go out first, so that the one awaited below is
        // the one sent by the explicit call.
        flushEvents();
        const std::size_t sent = display.messages.size();
        cart->sendMessage2SubScreen();
        ASSERT_TRUE(waitUntil([&] { return display.messages.size() > sent; })) << step.what;
        EXPECT_EQ(display.messages.back(), written()) << step.what;
    }
}

TEST_F(DeskCartModel, StatusTextsOfTheTables)
{
    struct Case
    {
        std::optional<int64_t> status;
        const char* state;
        const char* button;
    };
    for (const Case& c : std::vector<Case>{{1, "str_kongxian", ""},
                                           {2, "str_weixiadan", "str_chedan"},
                                           {3, "str_yixiadan", ""},
                                           {4, "str_yijiezhang", "str_fantai"},
                                           {5, "str_yijiezhang", ""},
                                           {0, "", ""},
                                           {6, "", ""},
                                           {std::nullopt, "", ""}}) {
        SCOPED_TRACE(c.status.value_or(-1));
        // An empty key in the table means no text at all. It is compared with an empty QString, as
        // looking up an empty key would test the translations instead.
        EXPECT_EQ(DeskCommonHandler::formatDeskStatus(c.status), *c.state ? trKey(QLatin1String(c.state)) : QString());
        EXPECT_EQ(DeskCommonHandler::getDestButtonStr(c.status),
                  *c.button ? trKey(QLatin1String(c.button)) : QString());
    }

    const auto minutes = [](int n) { return trArgs(QStringLiteral("str_fenzhong"), {QString::number(n)}); };
    const auto hours = [](int h, int m) {
        return trArgs(QStringLiteral("str_time"), {QString::number(h), QString::number(m)});
    };
    struct Time
    {
        std::optional<std::string> useTime;
        QString expected;
    };
    // Seconds as text, rounded to the nearest minute with halves going up and never below 1: "90"
    // is 1.5 and gives 2, "150" gives 3. The hour form starts at 3600, so "3599" is still 60
    // minutes; "7170" is 1 h 59.5 min and carries to 2 h 0. Missing or unreadable text gives 1
    // minute.
    for (const Time& t : std::vector<Time>{{std::nullopt, minutes(1)},
                                           {"", minutes(1)},
                                           {"45", minutes(1)},
                                           {"60", minutes(1)},
                                           {"61", minutes(1)},
                                           {"90", minutes(2)},
                                           {"150", minutes(3)},
                                           {"3599", minutes(60)},
                                           {"3600", hours(1, 0)},
                                           {"5400", hours(1, 30)},
                                           {"7170", hours(2, 0)},
                                           {"abc", minutes(1)}}) {
        SCOPED_TRACE(t.useTime.value_or("(none)"));
        EXPECT_EQ(DeskCommonHandler::getUsedTime(t.useTime), t.expected);
    }
}
