// A table's order against the sample back end: loading its batches, ordering
// (tickets on the till and kitchen printers), returning and deleting dishes,
// cancelling, settling in cash, and what failed requests and double taps leave.

#include "routes/cashier/restaurant/desk_cart_fixture.h"

#include "app_window.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/handler/payment_handler_factory.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/restaurant/service/desk_scan_action.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"

#include <functional>
#include <limits>

namespace {

using DeskOrderFlow = DeskCartFixture;

nlohmann::json detailOf(int64_t id, const char* name, double price, double count, const char* localId)
{
    // All three price fields get the same unit price, so the line has no discount, and the count
    // is not multiplied in: rice at 2 with a count of 3 still says 2. An updateType of 1 is a dish
    // in force; a returned one has 3.
    return {
        {"commodityId", id}, {"name", name}, {"totalPrice", price}, {"price", price},  {"discountAfterPrice", price},
        {"count", count},    {"type", 1},    {"commodityType", 1},  {"updateType", 1}, {"addMaterialId", localId}};
}

std::vector<std::string> dishNames(const DeskTableCart& table, std::size_t batch)
{
    std::vector<std::string> names;
    // Goes by the batch's keys, because lines() runs over all the batches together and in reverse
    // order of adding.
    for (const CartLineKey key : table.keysOf(batch)) names.push_back(table.dishes().line(key)->name.value_or("?"));
    return names;
}

}  // namespace

TEST_F(DeskOrderFlow, TheBatchesOfATableAreItsPreOrdersMergedByState)
{
    // Pre-orders 801 and 803 are both sent (0) and 802 is unsent (-1), so three pre-orders must
    // become two batches, in the order in which their states first appear.
    sample("/sample/tables/preorders",
           {{"shopId", 101},
            {"tableId", 1103},
            {"preOrders",
             {{{"id", 801},
               {"isDelete", 0},
               {"createTime", 1765787400000LL},
               {"number", "N801"},
               {"details", {detailOf(1, "宫保鸡丁", 38, 1, "a1")}}},
              {{"id", 802}, {"isDelete", -1}, {"details", {detailOf(2, "米饭", 2, 3, "a2")}}},
              {{"id", 803}, {"isDelete", 0}, {"details", {detailOf(3, "酸梅汤", 12, 1, "a3")}}}}}});
    openTable(1103);
    const DeskTableCart& table = *cart->table(0);
    ASSERT_EQ(table.batches.size(), 2u);
    EXPECT_EQ(table.batches[0].isDelete, 0);
    // The merged batch keeps the id and number of the first pre-order with its state; 803 survives
    // only through its dish.
    EXPECT_EQ(table.batches[0].id, 801);
    EXPECT_EQ(table.batches[0].number, "N801");
    EXPECT_EQ(dishNames(table, 0), (std::vector<std::string>{"宫保鸡丁", "酸梅汤"}));
    EXPECT_EQ(table.batches[1].isDelete, -1);
    EXPECT_EQ(dishNames(table, 1), (std::vector<std::string>{"米饭"}));
    // A merged batch's dishes all name the pre-order that the batch kept.
    EXPECT_EQ(table.dishes().lines()[1].name, "酸梅汤");
    // This dish came with pre-order 803 but has to name 801. Left at 803 it would point to a
    // pre-order that no batch of the table has any more.
    EXPECT_EQ(table.dishes().lines()[1].deskOrderId, 801);
    EXPECT_EQ(cart->sentCount, 2);
    EXPECT_EQ(cart->unsentCount, 1);
    // One table alone asks under its own id and says it is no group. The linked group further down
    // sends "true" and the group's id instead.
    EXPECT_EQ(requestsTo(kPreOrderFindPath).back()["query"]["isFictitious"], "false");

    // An empty answer leaves the batches; a failed one tells why and keeps them too.
    sample("/sample/tables/preorders", {{"shopId", 101}, {"tableId", 1103}, {"preOrders", nlohmann::json::array()}});
    EXPECT_TRUE(awaitTask(cart->getDeskOrder()));
    EXPECT_EQ(cart->table(0)->dishes().size(), 3u);
    switches({{"findFailures", 1}});
    EXPECT_FALSE(awaitTask(cart->getDeskOrder()));
    EXPECT_EQ(overlay.toasts.back(), QStringLiteral("订单查询失败"));
    EXPECT_EQ(cart->table(0)->dishes().size(), 3u);
    // The overlay has to come down on the failing path too, or the screen would stay covered after
    // the toast.
    EXPECT_FALSE(loading);

    // A linked group asks for the group and gives each table its own batches.
    cart->setDeskModels({DeskModel::fromJson({{"id", 9001},
                                              {"deskName", "寿宴联台"},
                                              {"isRelation", 1},
                                              {"relationDesk", 9001},
                                              {"isRelationDeskFlag", true}}),
                         deskOf(1106), deskOf(1107), deskOf(1108)});
    // A single request for group 9001 brings the orders of all its tables. They are dealt out by
    // table, the entry itself gets none, and one sent dish on each of the three tables makes a
    // sentCount of 3.
    ASSERT_TRUE(awaitTask(cart->getDeskOrder()));
    EXPECT_EQ(requestsTo(kPreOrderFindPath).back()["query"]["isFictitious"], "true");
    EXPECT_EQ(requestsTo(kPreOrderFindPath).back()["query"]["tableId"], "9001");
    EXPECT_TRUE(cart->table(0)->dishes().empty());
    EXPECT_EQ(cart->table(1)->dishes().size(), 1u);
    EXPECT_EQ(cart->table(2)->dishes().size(), 1u);
    EXPECT_EQ(cart->table(3)->dishes().size(), 1u);
    EXPECT_EQ(cart->sentCount, 3);
}

TEST_F(DeskOrderFlow, OrderingTwiceSendsTheDishesAndPrintsAnOrderThenAnAddition)
{
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
    ASSERT_TRUE(awaitTask(cart->add(dish(302, 2, "米饭"))));
    // The outcome has two parts because ordering takes two requests: the save of the pre-order,
    // then the change of the table's status. Either can fail on its own.
    const DeskOrderSubmission first = awaitTask(cart->commitOrder());
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(first.statusChanged);
    // The screen is asked to close once, with result 1. The list also catches a second closing,
    // which a plain flag would hide.
    EXPECT_EQ(closings, std::vector<int>{1});

    const auto saves = requestsTo(kPreOrderSavePath);
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_EQ(saves[0]["body"].size(), 1u);
    // The dishes were in an unsent batch (-1); ordering saves them as sent (0), in one pre-order
    // for the table.
    EXPECT_EQ(saves[0]["body"][0]["isDelete"], 0);
    EXPECT_EQ(saves[0]["body"][0]["tableId"], 1102);
    EXPECT_EQ(saves[0]["body"][0]["peopleNum"], 3);
    EXPECT_EQ(saves[0]["body"][0]["details"].size(), 2u);
    const auto statuses = requestsTo(kDeskStatusPath);
    ASSERT_EQ(statuses.size(), 1u);
    // Status 3 is an ordered table. The number of diners must agree with the peopleNum of the
    // saved order, 3 in both.
    EXPECT_EQ(statuses[0]["body"], (nlohmann::json{{"id", 1102}, {"status", 3}, {"dinersNum", 3}}));
    EXPECT_EQ(deskOf(1102).status, 3);

    // A first order: both tickets, titled as an order, with the dishes and the table.
    const QString order = trKey(QStringLiteral("str_diandan"));
    // Printing runs through the queue after commitOrder() has returned, so the tickets are waited
    // for and not read at once.
    ASSERT_TRUE(
        waitUntil([&] { return printedTimes(tillDevice, order) == 1 && printedTimes(kitchenDevice, order) == 1; }));
    // (The front ticket's lines follow the shop's ticket settings, none here.)
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("宫保鸡丁")), 1);
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("大厅A02")), 1);

    // The second round adds a dish to the ordered table: only that dish is printed, as an addition.
    closings.clear();
    // Opened again from the back end, so the second round starts from the stored order: one sent
    // batch with the two dishes of the first round.
    openTable(1102);
    ASSERT_EQ(cart->table(0)->batches.size(), 1u);
    const int64_t sentBatch = cart->table(0)->batches[0].id.value_or(0);
    ASSERT_TRUE(awaitTask(cart->add(dish(303, 16, "酸辣土豆丝"))));
    const DeskOrderSubmission second = awaitTask(cart->commitOrder());
    EXPECT_TRUE(second.saved && second.statusChanged);
    // The save carries the whole order, the 2 dishes sent before and the new one. Only the ticket
    // is limited to what was added.
    EXPECT_EQ(requestsTo(kPreOrderSavePath).back()["body"][0]["details"].size(), 3u);
    const QString addition = trKey(QStringLiteral("str_jiadan"));
    ASSERT_TRUE(waitUntil(
        [&] { return printedTimes(kitchenDevice, addition) == 1 && printedTimes(tillDevice, addition) == 1; }));
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("酸辣土豆丝")), 1);
    // The device's bytes pile up over the whole test, so a count still at 1 means that the first
    // round's dish was not printed again.
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("宫保鸡丁")), 1);
    // The addition ticket names the pre-order it adds to, by the id read before the dish was
    // added.
    EXPECT_EQ(printedTimes(kitchenDevice, QString::number(sentBatch)), 1);
    EXPECT_EQ(closings, std::vector<int>{1});
}

TEST_F(DeskOrderFlow, AReturnedDishIsSavedWithItsReasonAndPrintedOnlyWhenSaved)
{
    openTable(1103);
    const GoodsBean chicken = cart->table(0)->dishes().lines()[1];
    ASSERT_EQ(chicken.name, "宫保鸡丁");
    const QString returning = trKey(QStringLiteral("str_tuidan"));

    // The save fails: the dish stays as it was and nothing prints.
    switches({{"saveFailures", 1}});
    // Each removal takes one queued reason. This one is used up by the attempt whose save fails,
    // so the next attempt finds the queue empty, which the fixture answers like a closed dialog.
    reasons.push_back(QStringLiteral("太咸"));
    EXPECT_FALSE(awaitTask(cart->removeGoods(chicken)));
    EXPECT_EQ(overlay.toasts.back(), QStringLiteral("订单保存失败"));
    // The dish is marked returned only once the save went through: after the failure it still has
    // updateType 1 here and at the back end, and both dishes are still to be paid.
    EXPECT_EQ(cart->table(0)->dishes().lines()[1].updateType, 1);
    EXPECT_EQ(cart->findSettleGoodsList().size(), 2u);
    EXPECT_EQ(preOrdersOf(1103)[0]["details"][0]["updateType"], 1);

    // A closed reason dialog changes nothing and sends nothing.
    const std::size_t saves = requestsTo(kPreOrderSavePath).size();
    EXPECT_FALSE(awaitTask(cart->removeGoods(chicken)));
    EXPECT_EQ(requestsTo(kPreOrderSavePath).size(), saves);

    reasons.push_back(QStringLiteral("太咸"));
    EXPECT_TRUE(awaitTask(cart->removeGoods(chicken)));
    EXPECT_EQ(askedReasons.back(), trKey(QStringLiteral("str_tuicai")));
    const nlohmann::json stored = preOrdersOf(1103)[0]["details"][0];
    // A returned dish is not deleted. It stays in the stored order with updateType 3 and its
    // reason, and the settled list and sentCount leave it out.
    EXPECT_EQ(stored["updateType"], 3);
    EXPECT_EQ(stored["reason"], "太咸");
    ASSERT_EQ(cart->findSettleGoodsList().size(), 1u);
    EXPECT_EQ(cart->findSettleGoodsList()[0].name, "米饭");
    EXPECT_EQ(cart->sentCount, 1);
    // The two printers use different titles for a return. The kitchen's must appear exactly once,
    // while the till's ticket may hold its text more than once.
    ASSERT_TRUE(waitUntil([&] {
        return printedTimes(kitchenDevice, returning) == 1 &&
               printedTimes(tillDevice, trKey(QStringLiteral("str_tuicai"))) >= 1;
    }));
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("太咸")), 1);
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("米饭")), 0);
}

TEST_F(DeskOrderFlow, DeletingAnUnsentDish)
{
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
    ASSERT_TRUE(awaitTask(cart->add(dish(302, 2, "米饭"))));

    // Never saved: it leaves the station only.
    EXPECT_TRUE(awaitTask(cart->removeGoods(cart->table(0)->dishes().lines()[0])));
    EXPECT_TRUE(requestsTo(kPreOrderSavePath).empty());
    // lines()[0] was the rice, the dish added last, so the one left to be saved below is the
    // first.
    ASSERT_EQ(cart->table(0)->dishes().size(), 1u);

    // Saved and read back, then deleted: the order is saved without it.
    ASSERT_TRUE(awaitTask(cart->makeUnOrder(cart->deskModels())));
    // Read again after the save: the saved line now has a deskOrderId, which the lines removed or
    // copied earlier did not have. That id sends the removal down the path that saves.
    const GoodsBean saved = cart->table(0)->dishes().lines()[0];
    ASSERT_TRUE(saved.deskOrderId);
    EXPECT_TRUE(awaitTask(cart->removeGoods(saved)));
    // One save by makeUnOrder and one by the removal. The second leaves the unsent order without
    // dishes, and the back end then holds no order for the table.
    EXPECT_EQ(requestsTo(kPreOrderSavePath).size(), 2u);
    EXPECT_TRUE(preOrdersOf(1102).empty());
    EXPECT_TRUE(cart->table(0)->dishes().empty());
    EXPECT_FALSE(loading);
}

TEST_F(DeskOrderFlow, CancellingWaitsForTheTablesStatus)
{
    const QString cancel = trKey(QStringLiteral("str_chedan"));
    for (const bool statusFails : {true, false}) {
        SCOPED_TRACE(statusFails);
        // SetUp runs once for the test and not for each pass, so back end, printers and closings
        // start afresh here. After fakeusb_reset() the printers are plugged in again and their new
        // handles stored, or the counts of one below would not hold in the second pass.
        sample("/sample/tables/reset");
        fakeusb_reset();
        tillDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
        closings.clear();
        openTable(1103);
        ASSERT_TRUE(cart->isCanRomoveOrder());
        if (statusFails) switches({{"statusFailures", 1}});
        reasons.push_back(QStringLiteral("客人有事"));
        const DeskOrderCancellation outcome = awaitTask(cart->deleteDeskOrder());
        // Success means that the order was deleted. A failed status change does not undo that, and
        // is reported apart in statusChanged.
        EXPECT_TRUE(outcome.isSuccess);
        EXPECT_EQ(outcome.statusChanged, !statusFails);
        EXPECT_EQ(outcome.refundReason, QStringLiteral("客人有事"));
        ASSERT_EQ(requestsTo("api/order-server/preOrder/deleteAll/101/1103").size(), 1u);
        EXPECT_TRUE(preOrdersOf(1103).empty());
        // The request for status 1, a free table, goes out in both passes; in the first it is
        // refused, so the table stays at 3 although its order is gone.
        EXPECT_EQ(requestsTo(kDeskStatusPath).back()["body"]["status"], 1);
        // The cancel ticket follows the deletion, with its reason.
        ASSERT_TRUE(waitUntil(
            [&] { return printedTimes(kitchenDevice, cancel) == 1 && printedTimes(tillDevice, cancel) == 1; }));
        EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("客人有事")), 1);
        EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("宫保鸡丁")), 1);
        // A table still taken keeps the screen and says why.
        EXPECT_EQ(closings, statusFails ? std::vector<int>{} : std::vector<int>{1});
        if (statusFails) {
            EXPECT_EQ(overlay.toasts.back(), QStringLiteral("桌台状态修改失败"));
        }
        EXPECT_EQ(deskOf(1103).status, statusFails ? 3 : 1);
        EXPECT_FALSE(loading);
    }

    // A linked group's table is never cancelled here, nor a checked-out one.
    cart->setDeskModels({deskOf(1106)});
    EXPECT_FALSE(cart->isCanRomoveOrder());
    cart->setDeskModels({deskOf(1104)});
    EXPECT_FALSE(cart->isCanRomoveOrder());
}

TEST_F(DeskOrderFlow, ATableSettledInCashEndsItsCart)
{
    // Paying needs the shop's services and the sale hooks, which the fixture does not install.
    // They are in place before the table is opened.
    Di::put(new GlobalController());
    ShopConfigurationLoader::putServices();
    App::installSaleHooks();
    openTable(1103);
    // An empty number plate must reach the settlement as no plate at all, not as an empty text.
    cart->numberPlate.set(QString());

    awaitTask(cart->orderPay(cart->findSettleGoodsList()));
    ASSERT_EQ(settlements.size(), 1u);
    // A reference into the recorded list, good as long as no further settlement is recorded in
    // this test.
    const SettleInfoParam& param = settlements[0];
    EXPECT_EQ(param.industryMode, IndustryMode::restaurant);
    EXPECT_EQ(param.orderType, OrderType::cashier);
    EXPECT_FALSE(param.numberPlate);
    ASSERT_TRUE(param.goodsBeans);
    EXPECT_EQ(param.goodsBeans->size(), 2u);
    EXPECT_EQ(settledDesks[0].id, 1103);
    // The prices still hold, so nothing marks the order as changed by a promotion.
    EXPECT_FALSE(cart->activityChanged.peek());

    auto* settlement = new SettlementController(settledDesks[0], param);
    // init() returns nullopt when it has nothing to object to. Only then is the controller
    // registered, and the payment below works with it.
    ASSERT_EQ(settlement->init(), std::nullopt);
    Di::put(settlement);
    awaitTask(PaymentHandlerFactory::pay(PaymentMode::cash, settlement->createOrderParams(), CommonLoadingProxy()));
    EXPECT_TRUE(settlement->settleFinished.peek());
    // The payment itself ends the cart: its tables are dropped and the screen is closed with
    // result 1, with no call to the cart by the test.
    EXPECT_EQ(cart->deskCount(), 0u);
    EXPECT_EQ(closings, std::vector<int>{1});
    const nlohmann::json orders = sample("/sample/orders/recorded");
    const nlohmann::json paid = orders["data"]["requests"].back();
    EXPECT_EQ(paid["path"], "api/order-server/offline/cashPaid");
    EXPECT_EQ(paid["body"]["tableId"], 1103);
}

TEST_F(DeskOrderFlow, AFailedSaveKeepsTheScreenAndEveryUnsavedDish)
{
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
    ASSERT_TRUE(awaitTask(cart->add(dish(302, 2, "米饭"))));
    // The number says how many saves fail: the first attempt to leave meets the failure, the
    // second goes through.
    switches({{"saveFailures", 1}});
    // No answer is queued for the leave question, which the fixture takes as staying, so
    // goBackCheck returns false.
    EXPECT_FALSE(awaitTask(cart->goBackCheck(true)));
    EXPECT_TRUE(closings.empty());
    EXPECT_EQ(overlay.toasts.back(), QStringLiteral("订单保存失败"));
    // Leaving asked whether to stay, naming what is not saved; staying keeps it all.
    ASSERT_EQ(leaveQuestions.size(), 1u);
    QStringList named = leaveQuestions[0];
    // Sorted so that the check covers which dishes are named and not in which order.
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("宫保鸡丁"), QStringLiteral("米饭")}));
    ASSERT_EQ(cart->table(0)->dishes().size(), 2u);
    EXPECT_FALSE(loading);

    // Leaving again saves them and closes, with no question.
    EXPECT_TRUE(awaitTask(cart->goBackCheck(true)));
    EXPECT_EQ(closings, std::vector<int>{1});
    // Still the one question from the failed attempt: a save that succeeds leaves nothing to ask
    // about.
    EXPECT_EQ(leaveQuestions.size(), 1u);
    ASSERT_EQ(preOrdersOf(1102).size(), 1u);
    // Leaving stores the dishes without ordering them, so the pre-order has state -1 and not 0.
    EXPECT_EQ(preOrdersOf(1102)[0]["isDelete"], -1);
    EXPECT_EQ(requestsTo(kPreOrderSavePath).back()["body"].size(), 2u);
}

TEST_F(DeskOrderFlow, WhileSavesFailTheCashierMayLeaveWithoutTheUnsavedDishes)
{
    openTable(1103);
    // What the back end holds before anything is tried, to compare with at the end: neither failed
    // attempt may have touched it.
    const std::vector<nlohmann::json> stored = preOrdersOf(1103);
    ASSERT_TRUE(awaitTask(cart->add(dish(303, 16, "酸辣土豆丝"))));
    // Five failures are more than the two attempts to leave can use up, so neither attempt gets
    // its save through by chance.
    switches({{"saveFailures", 5}});
    // Answers in the order asked: stay the first time, leave the second.
    leaveAnswers = {false, true};
    EXPECT_FALSE(awaitTask(cart->goBackCheck(true)));
    EXPECT_TRUE(closings.empty());
    EXPECT_EQ(cart->table(0)->dishes().size(), 3u);
    EXPECT_TRUE(awaitTask(cart->goBackCheck(true)));
    EXPECT_EQ(closings, std::vector<int>{1});
    EXPECT_EQ(leaveQuestions,
              (std::vector<QStringList>{{QStringLiteral("酸辣土豆丝")}, {QStringLiteral("酸辣土豆丝")}}));
    // The saved dishes are as they were, here and at the back end; the unsaved one is gone.
    EXPECT_EQ(cart->table(0)->dishes().size(), 2u);
    EXPECT_EQ(preOrdersOf(1103), stored);
    EXPECT_FALSE(loading);
}

TEST_F(DeskOrderFlow, NothingIsWrittenOverATableWhoseDishesDidNotLoad)
{
    // The steps of openTable() done by hand, since openTable() itself fails the test when the
    // order does not load.
    cart->setDeskModels({deskOf(1103)});
    cart->screenOpened(proxy());
    switches({{"findFailures", 1}});
    EXPECT_FALSE(awaitTask(cart->getDeskOrder()));
    EXPECT_FALSE(cart->dishesLoaded());
    // A dish may still be chosen; nothing that writes the order goes out.
    ASSERT_TRUE(awaitTask(cart->add(dish(303, 16, "酸辣土豆丝"))));
    // Each attempt below must give this one text, whichever action was tried.
    const QString refusal = trKey(QStringLiteral("str_zcwjzwcqcxjz"));
    const struct
    {
        const char* what;
        std::function<bool()> attempt;  // true when it went ahead
    } attempts[] = {
        {"order", [&] { return awaitTask(cart->commitOrder()).saved; }},
        {"save", [&] { return awaitTask(cart->makeUnOrder(cart->deskModels())); }},
        {"leave", [&] { return awaitTask(cart->goBackCheck(true)); }},
        {"cancel", [&] { return awaitTask(cart->deleteDeskOrder()).isSuccess; }},
        {"pre-bill", [&] { return cart->preBill(); }},
        {"settle",
         [&] {
             // orderPay gives no result to judge by, so a recorded settlement is what counts as
             // having gone ahead.
             awaitTask(cart->orderPay(cart->findSettleGoodsList()));
             return !settlements.empty();
         }},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        // Cleared before each attempt, so that a refusal left by the one before cannot pass for
        // this one's.
        overlay.toasts.clear();
        EXPECT_FALSE(attempt.attempt());
        ASSERT_FALSE(overlay.toasts.isEmpty());
        EXPECT_EQ(overlay.toasts.back(), refusal);
    }
    EXPECT_TRUE(requestsTo(kPreOrderSavePath).empty());
    EXPECT_TRUE(requestsTo("api/order-server/preOrder/deleteAll/101/1103").empty());
    // The cancellation is turned down before the reason dialog opens; the cashier is not asked for
    // a reason that leads nowhere.
    EXPECT_TRUE(askedReasons.isEmpty());
    EXPECT_TRUE(closings.empty());
    EXPECT_TRUE(bytesTo(kitchenDevice).isEmpty());
    EXPECT_TRUE(bytesTo(tillDevice).isEmpty());

    // Loaded again, the order goes with the dishes already sent and the one added.
    ASSERT_TRUE(awaitTask(cart->getDeskOrder()));
    EXPECT_TRUE(cart->dishesLoaded());
    // The table's 2 stored dishes and the one added while nothing was loaded: a later load must
    // keep the unsaved dish.
    EXPECT_EQ(cart->table(0)->dishes().size(), 3u);
    EXPECT_TRUE(awaitTask(cart->commitOrder()).saved);
    const auto saves = requestsTo(kPreOrderSavePath);
    // Exactly one save in the whole test, which again shows that none of the refused attempts sent
    // anything.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["body"][0]["details"].size(), 3u);
}

TEST_F(DeskOrderFlow, APreBillPrintsAtTheTillAndNothingAtTheKitchen)
{
    openTable(1103);
    ASSERT_TRUE(cart->preBill());
    const QString bill = trKey(QStringLiteral("str_yujiezhang"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(tillDevice, bill) == 1; }));
    // That something does not print can only be watched for a while. The 300 ms begin after the
    // till's bill has come out, so the print queue has already handled the bill.
    EXPECT_FALSE(holdsWithin([&] { return !bytesTo(kitchenDevice).isEmpty(); }, std::chrono::milliseconds(300)));

    // The bill leaves nothing behind: dishes added later print as themselves only.
    ASSERT_TRUE(awaitTask(cart->add(dish(303, 16, "酸辣土豆丝"))));
    ASSERT_TRUE(awaitTask(cart->commitOrder()).saved);
    const QString addition = trKey(QStringLiteral("str_jiadan"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(kitchenDevice, addition) == 1; }));
    EXPECT_EQ(printedTimes(kitchenDevice, bill), 0);
    // The counts cover the whole test: the later order added its own tickets and no second bill at
    // the till.
    EXPECT_EQ(printedTimes(tillDevice, bill), 1);
}

TEST_F(DeskOrderFlow, TicketsFollowASavedOrderWhenTheStatusChangeFails)
{
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
    switches({{"statusFailures", 1}});
    const DeskOrderSubmission outcome = awaitTask(cart->commitOrder());
    EXPECT_TRUE(outcome.saved);
    // The save stands although the status request failed, so the tickets go out: the kitchen has
    // to cook what is stored as sent.
    EXPECT_FALSE(outcome.statusChanged);
    EXPECT_EQ(overlay.toasts.back(), QStringLiteral("桌台状态修改失败"));
    const QString order = trKey(QStringLiteral("str_diandan"));
    ASSERT_TRUE(
        waitUntil([&] { return printedTimes(kitchenDevice, order) == 1 && printedTimes(tillDevice, order) == 1; }));
    EXPECT_EQ(preOrdersOf(1102)[0]["isDelete"], 0);

    // A save that fails leaves status and tickets alone.
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(302, 2, "米饭"))));
    switches({{"saveFailures", 1}});
    // Counted before the attempt, as the first order of this test has already sent a status
    // request.
    const std::size_t statuses = requestsTo(kDeskStatusPath).size();
    EXPECT_FALSE(awaitTask(cart->commitOrder()).saved);
    EXPECT_EQ(requestsTo(kDeskStatusPath).size(), statuses);
    // The table already has a sent order, so a ticket wrongly printed for the new dish would have
    // the title of an addition. That is the title to watch for.
    EXPECT_FALSE(holdsWithin([&] { return printedTimes(kitchenDevice, trKey(QStringLiteral("str_jiadan"))) > 0; },
                             std::chrono::milliseconds(300)));
}

TEST_F(DeskOrderFlow, OrderSaveAndCancelActOnceWhileTheirRequestIsOut)
{
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
    // The back end holds back first the save and then the status request, so a second tap is tried
    // during each of the two steps of one order.
    for (const char* held : {"save", "status"}) {
        SCOPED_TRACE(held);
        switches({{"hold", {held}}});
        std::optional<DeskOrderSubmission> first;
        // Started without waiting for it: awaitTask would run until the held request is answered,
        // and that comes only after release. The outcome arrives in first later on.
        QCoro::connect(cart->commitOrder(), cart, [&first](DeskOrderSubmission outcome) { first = outcome; });
        const std::string path = std::string(held) == "save" ? kPreOrderSavePath : kDeskStatusPath;
        // Waits until the request has really reached the back end, so the taps below fall while it
        // is out. The count of 1 works in both passes because the reset at the end of a pass
        // clears the recorded requests.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(path).size() == 1; }));
        EXPECT_TRUE(cart->isSubmitting());
        // The second tap, and a save or a cancellation meanwhile, send nothing.
        EXPECT_FALSE(awaitTask(cart->commitOrder()).saved);
        EXPECT_FALSE(awaitTask(cart->goBackCheck(true)));
        EXPECT_FALSE(awaitTask(cart->deleteDeskOrder()).isSuccess);
        EXPECT_TRUE(askedReasons.isEmpty());
        sample("/sample/tables/release");
        ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
        // The refused taps must not disturb the order under way: once released it finishes both
        // steps, and the cart takes orders again.
        EXPECT_TRUE(first->saved && first->statusChanged);
        EXPECT_FALSE(cart->isSubmitting());
        // An empty list holds nothing back. Without it the requests needed to prepare the next
        // pass could hang.
        switches({{"hold", nlohmann::json::array()}});
        sample("/sample/tables/reset");
        // Leaves the table open with one unsent dish, the state in which the first pass began.
        openTable(1102);
        ASSERT_TRUE(awaitTask(cart->add(dish(301, 38, "宫保鸡丁"))));
        fakeusb_reset();
        tillDevice = plugPrinter(22304, "SN-TILL");
        kitchenDevice = plugPrinter(22305, "SN-KITCHEN");
    }
}

TEST_F(DeskOrderFlow, TheTillsMemberPricesOnlyTheTableWhoseScreenIsOpen)
{
    MemberInfoBean someone;
    someone.id = 7;
    someone.phone = "13800000007";
    someone.status = 1;
    someone.emlId = 2;

    // A table left: a member logged in at the retail till re-prices and saves nothing.
    openTable(1103);
    cart->screenClosed();
    const std::size_t saves = requestsTo(kPreOrderSavePath).size();
    // The number of times the overlay came up, not whether it is up now; a short show and hide
    // would leave loading false and go unseen.
    const int shown = loadingShows;
    member->setMember(someone);
    // Lets any request the log-in might have started finish, so that an unchanged count means none
    // was sent.
    waitForAnswers();
    EXPECT_EQ(requestsTo(kPreOrderSavePath).size(), saves);
    EXPECT_EQ(loadingShows, shown);
    member->logout();
    waitForAnswers();
    EXPECT_EQ(requestsTo(kPreOrderSavePath).size(), saves);

    // With the screen open a log-in re-prices and saves the table.
    openTable(1103);
    member->setMember(someone);
    // Counted from before the first log-in, so + 1 is the save made by this log-in and + 2 further
    // down is the one made by the log-out.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPreOrderSavePath).size() == saves + 1; }));
    waitForAnswers();
    EXPECT_FALSE(loading);

    // Closing the screen logs the member out; that re-prices and saves once
    // more, away from the closed screen's overlay.
    const int shownBefore = loadingShows;
    // Closing logs the member out, and the save that follows runs while the screen is gone. It may
    // go out, but must not raise the overlay of a closed screen.
    cart->screenClosed();
    EXPECT_FALSE(member->isMemberLogin());
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kPreOrderSavePath).size() == saves + 2; }));
    waitForAnswers();
    EXPECT_EQ(loadingShows, shownBefore);
    EXPECT_EQ(preOrdersOf(1103).size(), 1u);
}

TEST_F(DeskOrderFlow, AnAddOnIsSavedWithItsDishPrintedReloadedAndCharged)
{
    Di::put(new GlobalController());
    ShopConfigurationLoader::putServices();
    App::installSaleHooks();
    openTable(1102);
    ASSERT_TRUE(awaitTask(cart->add(dish(401, 28.61_amt, "烤肠"))));
    // The add-on chosen on the dish's goods page comes back as the page makes it.
    GoodsBean edited = cart->table(0)->dishes().lines()[0];
    GoodsBean cheese = dish(402, 2, "芝士");
    // dish() leaves list price, quantity and kind unset, so they are filled in as the goods page
    // would; kind 2 marks an add-on.
    cheese.originalSellPrice = cheese.sellPrice;
    cheese.number = 1;
    cheese.commodityExtraType = 2;
    // One whose member discount no line may hold is refused, as adding refuses it.
    GoodsBean broken = cheese;
    // A discount of 150 is refused, and the whole edit with it: the dish still costs 28.61 and has
    // no add-on, whether the list is absent or empty.
    broken.memberDiscount = 150;
    edited.chargings = std::vector<GoodsBean>{broken};
    awaitTask(DeskScanAction::applyEditedGoods(cart, edited));
    EXPECT_EQ(cart->getPaidAmount(), 28.61_amt);
    const GoodsBean kept = cart->table(0)->dishes().lines()[0];
    EXPECT_FALSE(kept.chargings && !kept.chargings->empty());
    edited.chargings = std::vector<GoodsBean>{cheese};
    awaitTask(DeskScanAction::applyEditedGoods(cart, edited));
    // 28.61 for the dish and 2 for the add-on.
    EXPECT_EQ(cart->getPaidAmount(), 30.61_amt);
    ASSERT_TRUE(awaitTask(cart->commitOrder()).saved);

    // Saved as the dish, then its add-on line, which the dish's relation names.
    const nlohmann::json details = requestsTo(kPreOrderSavePath).back()["body"][0]["details"];
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]["name"], "烤肠");
    EXPECT_EQ(details[1]["name"], "芝士");
    EXPECT_EQ(details[1]["commodityType"], 2);
    ASSERT_TRUE(details[0]["sunId"].is_string());
    // sunId is a text that itself holds JSON, so it is parsed a second time. With exceptions off,
    // text that is no JSON gives a value that is not an array, and the check below reports it.
    const nlohmann::json relation = nlohmann::json::parse(details[0]["sunId"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(relation.is_array() && relation.size() == 1u) << details[0]["sunId"];
    // The local id ties the two saved lines together. Loading uses it to put the add-on back under
    // its dish, so both sides must carry the same one.
    EXPECT_EQ(relation[0]["addMaterialId"], details[1]["addMaterialId"]);
    const QString order = trKey(QStringLiteral("str_diandan"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(kitchenDevice, order) == 1; }));
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("芝士")), 1);

    // Opened again: one dish carrying its add-on, and the add-on is charged.
    openTable(1102);
    // Two stored lines are one dish again in the cart. For the settlement it is spread out once
    // more: findSettleGoodsList gives 2 entries, the dish and then its add-on.
    ASSERT_EQ(cart->table(0)->dishes().size(), 1u);
    const GoodsBean reloaded = cart->table(0)->dishes().lines()[0];
    ASSERT_TRUE(reloaded.chargings && reloaded.chargings->size() == 1u);
    EXPECT_EQ((*reloaded.chargings)[0].name, "芝士");
    EXPECT_EQ(cart->getPaidAmount(), 30.61_amt);
    const std::vector<GoodsBean> settle = cart->findSettleGoodsList();
    ASSERT_EQ(settle.size(), 2u);
    EXPECT_EQ(settle[1].commodityExtraType, 2);

    awaitTask(cart->orderPay(settle));
    ASSERT_EQ(settlements.size(), 1u);
    auto* settlement = new SettlementController(settledDesks[0], settlements[0]);
    ASSERT_EQ(settlement->init(), std::nullopt);
    Di::put(settlement);
    // The settlement has to reach the cart's 30.61 from the two separate entries, without losing
    // the add-on or charging it twice.
    EXPECT_EQ(settlement->totalAmount, std::optional<Amount>(30.61_amt));
    awaitTask(PaymentHandlerFactory::pay(PaymentMode::cash, settlement->createOrderParams(), CommonLoadingProxy()));
    const nlohmann::json paid = sample("/sample/orders/recorded")["data"]["requests"].back();
    ASSERT_EQ(paid["path"], "api/order-server/offline/cashPaid");
    EXPECT_EQ(paid["body"]["details"].size(), 2u);
    // Compared as reals, with the few last digits of tolerance that a sum such as 28.61 + 2 may
    // need.
    EXPECT_DOUBLE_EQ(paid["body"]["totalPrice"].get<double>(), 30.61);
}

TEST_F(DeskOrderFlow, InALinkedGroupEachReturnPrintsTheReturnedDishsTableOnce)
{
    sample("/sample/tables/preorders",
           {{"shopId", 101},
            {"tableId", 1106},
            {"preOrders",
             {{{"id", 901},
               {"isDelete", 0},
               {"details", {detailOf(1, "宫保鸡丁", 38, 1, "g1"), detailOf(2, "鱼香肉丝", 28, 1, "g2")}}}}}});
    sample("/sample/tables/preorders",
           {{"shopId", 101},
            {"tableId", 1107},
            {"preOrders",
             {{{"id", 902},
               {"isDelete", 0},
               {"details", {detailOf(3, "水煮鱼", 58, 1, "g3"), detailOf(4, "麻婆豆腐", 18, 1, "g4")}}}}}});
    // A08 holds nothing: no bill of its own.
    sample("/sample/tables/preorders", {{"shopId", 101}, {"tableId", 1108}, {"preOrders", nlohmann::json::array()}});
    // The entry is table 0, so tables 1 and 2 in the calls below are desks 1106 and 1107.
    // openTable() cannot be used, as it opens a single table.
    cart->setDeskModels({DeskModel::fromJson({{"id", 9001},
                                              {"deskName", "寿宴联台"},
                                              {"isRelation", 1},
                                              {"relationDesk", 9001},
                                              {"isRelationDeskFlag", true}}),
                         deskOf(1106), deskOf(1107), deskOf(1108)});
    cart->screenOpened(proxy());
    ASSERT_TRUE(awaitTask(cart->getDeskOrder()));
    // Found by name, since the place of a dish in lines() depends on the order of loading. It
    // returns a copy, and an empty dish after marking the test failed when the name is missing.
    const auto dishNamed = [this](std::size_t table, const char* name) {
        for (const GoodsBean& dish : cart->table(table)->dishes().lines())
            if (dish.name == name) return dish;
        ADD_FAILURE() << "no " << name;
        return GoodsBean();
    };
    const QString returned = trKey(QStringLiteral("str_tuidan"));
    const QString bill = trKey(QStringLiteral("str_yujiezhang"));
    // The reason is queued first because removeGoods asks for it while it runs.
    const auto returnDish = [&](std::size_t table, const char* name, const char* reason) {
        reasons.push_back(QString::fromUtf8(reason));
        return awaitTask(cart->removeGoods(dishNamed(table, name)));
    };

    ASSERT_TRUE(returnDish(1, "宫保鸡丁", "太咸"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(kitchenDevice, returned) == 1; }));
    ASSERT_TRUE(returnDish(2, "水煮鱼", "太辣"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(kitchenDevice, returned) == 2; }));
    // After two returns the count must stay at 2: returning a dish of one table may not print
    // again for the other tables of the group.
    EXPECT_FALSE(
        holdsWithin([&] { return printedTimes(kitchenDevice, returned) > 2; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("太咸")), 1);
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("太辣")), 1);
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("宫保鸡丁")), 1);

    // The group's bill: one per table with sent dishes, at the till only.
    const QByteArray kitchenBefore = bytesTo(kitchenDevice);
    ASSERT_TRUE(cart->preBill());
    // Desks 1106 and 1107 still hold sent dishes after the returns and 1108 holds none, which
    // makes two bills, not three.
    ASSERT_TRUE(waitUntil([&] { return printedTimes(tillDevice, bill) == 2; }));
    ASSERT_TRUE(returnDish(1, "鱼香肉丝", "上错了"));
    ASSERT_TRUE(waitUntil([&] { return printedTimes(kitchenDevice, returned) == 3; }));
    // A return after the bill prints its own kitchen ticket, the third, and nothing more: the two
    // bills are not repeated and no earlier return comes out again.
    EXPECT_FALSE(
        holdsWithin([&] { return printedTimes(tillDevice, bill) > 2 || printedTimes(kitchenDevice, returned) > 3; },
                    std::chrono::milliseconds(300)));
    EXPECT_EQ(printedTimes(kitchenDevice, bill), 0);
    EXPECT_EQ(printedTimes(kitchenDevice, QStringLiteral("水煮鱼")), 1);
    // The bytes of before are still the beginning, so what reached the kitchen since then was only
    // added at the end.
    EXPECT_TRUE(bytesTo(kitchenDevice).startsWith(kitchenBefore));
}

TEST_F(DeskOrderFlow, AReloadedPromotedDishSettlesAtTheFirstTapUnlessItsPromotionChanged)
{
    const struct
    {
        const char* about;
        // The promotion the back end holds when the table is paid, as a percentage left to pay.
        // The dish is always ordered at 80, so 20 becomes 16; at 70 it becomes 14.
        double fold;
        bool bounces;
    } cases[] = {
        {"the promotion it was ordered at", 80, false},
        {"a deeper promotion since", 70, true},
    };
    const QString bounce = trKey(QStringLiteral("str_bfsphdbgqcxjs"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.about);
        sample("/sample/tables/reset");
        sample("/sample/tables/activities", {{"list",
                                              {{{"id", 305},
                                                {"shopId", 101},
                                                {"activityId", 55},
                                                {"activityName", "午市八折"},
                                                {"foldUpFold", 0},
                                                {"fold", c.fold}}}}});
        settlements.clear();
        // The mark and the recorded settlements outlive a pass, so both are cleared before the
        // next one.
        cart->activityChanged.set(false);
        openTable(1102);
        GoodsBean promoted = dish(305, 20, "红烧肉");
        promoted.activityId = 55;
        promoted.activityName = "午市八折";
        // The dish brings the promotion it was chosen with, 80 in both cases, whatever the back
        // end's list says now.
        promoted.fold = 80;
        promoted.foldUpFold = 0;
        ASSERT_TRUE(awaitTask(cart->add(promoted)));
        ASSERT_EQ(cart->getPaidAmount(), 16_amt);
        ASSERT_TRUE(awaitTask(cart->commitOrder()).saved);

        // Loading the order again puts the dish through the stored form; its promotion must come
        // back well enough to be recognised as the same one.
        openTable(1102);
        overlay.toasts.clear();
        awaitTask(cart->orderPay(cart->findSettleGoodsList()));
        // The hand-over to the settlement is recorded once in both cases. They differ in what goes
        // with it: a changed promotion sets activityChanged, shows the toast and brings the amount
        // to 14, while an unchanged one leaves it at 16.
        ASSERT_EQ(settlements.size(), 1u);
        EXPECT_EQ(cart->activityChanged.peek(), c.bounces);
        EXPECT_EQ(overlay.toasts.contains(bounce), c.bounces);
        EXPECT_EQ(cart->getPaidAmount(), c.bounces ? 14_amt : 16_amt);
    }
}
namespace {

// A dish the retail cart refuses: its price, its quantity (a weight) or what they come to.
struct RefusedDish
{
    const char* name;
    double price;
    double count;
};
// The last two cases differ in where the excess lies: 1e300 is too much as a price, while 1e10 is
// taken with a quantity of 1e6 and the line comes to 1e16.
const RefusedDish kRefusedDishes[] = {
    {"a negative price", -38, 1},
    {"a negative quantity", 38, -2},
    {"a price beyond any order", 1e300, 1},
    {"a line beyond any order", 1e10, 1e6},
};

}  // namespace

TEST_F(DeskOrderFlow, ADishTheRetailCartRefusesIsNeitherAddedNorSettled)
{
    const QString refused = trArgs(QStringLiteral("str_spjgjebzq"), {QStringLiteral("怪菜")});
    for (const RefusedDish& c : kRefusedDishes) {
        SCOPED_TRACE(c.name);
        // Added from the goods pane (a weighed dish takes the weight the dialog gives).
        openTable(1101);
        const std::size_t before = cart->table(0)->dishes().size();
        weight = c.count;
        const Amount price = Amount::fromReal(c.price);
        // A count of 1 goes in as an ordinary dish (type 1). Others go in as weighed goods (type
        // 2), so that the cart asks the dialog and gets -2 or 1e6 as the weight.
        EXPECT_FALSE(awaitTask(cart->add(dish(9, price, "怪菜", c.count == 1 ? 1 : 2))));
        EXPECT_EQ(cart->table(0)->dishes().size(), before);
        // Checked first, because back() on an empty list is undefined.
        ASSERT_FALSE(overlay.toasts.empty());
        EXPECT_EQ(overlay.toasts.back(), refused);

        // Loaded with the table's order: shown as it stands, but the settlement never opens.
        sample(
            "/sample/tables/preorders",
            {{"shopId", 101},
             {"tableId", 1103},
             {"preOrders",
              {{{"id", 811},
                {"isDelete", 0},
                {"createTime", 1765787400000LL},
                {"number", "N811"},
                {"details", {detailOf(1, "宫保鸡丁", 38, 1, "b1"), detailOf(2, "怪菜", c.price, c.count, "b2")}}}}}});
        openTable(1103);
        EXPECT_EQ(cart->table(0)->dishes().size(), 2u);
        // The refusal from adding has the same text, so it is cleared here; the one checked below
        // must come from the attempt to settle.
        overlay.toasts.clear();
        awaitTask(cart->orderPay(cart->findSettleGoodsList()));
        // One bad dish stops the whole settlement, although the other dish in the list is in
        // order.
        EXPECT_TRUE(settlements.empty());
        ASSERT_FALSE(overlay.toasts.empty());
        EXPECT_EQ(overlay.toasts.back(), refused);
    }
}

TEST_F(DeskOrderFlow, ADishBeyondTheRangeOfRealsReachesTheDisplayAsInfinity)
{
    sample("/sample/tables/preorders",
           {{"shopId", 101},
            {"tableId", 1103},
            {"preOrders",
             {{{"id", 821},
               {"isDelete", 0},
               {"createTime", 1765787400000LL},
               {"number", "N821"},
               {"details", {detailOf(1, "宫保鸡丁", 38, 1, "c1"), detailOf(2, "怪菜", 1e300, 1e300, "c2")}}}}}});
    openTable(1103);
    ShopCartOrderInfoMessage message;
    // The message is declared outside because the macro puts its statement in a block of its own,
    // and the checks below still need the value.
    ASSERT_NO_THROW(message = cart->subScreenMessage());
    ASSERT_TRUE(message.commodities);
    ASSERT_EQ(message.commodities->size(), 2u);
    const double infinity = std::numeric_limits<double>::infinity();
    // 1e300 x 1e300 would be 1e600, far beyond the largest double of about 1.8e308. The line
    // becomes infinity, and adding the 38 of the other dish leaves the total infinite.
    EXPECT_EQ(message.totalAmount, infinity);
    int beyond = 0;
    for (const SettleOrderGoodsInfo& goods : *message.commodities) beyond += goods.totalPrice == infinity ? 1 : 0;
    // Only the one line is infinite: the ordinary dish beside it must keep its own finite price.
    EXPECT_EQ(beyond, 1);
    // The message the cart sends from the event loop after a change.
    cart->update();
    // The message that update() makes due is written while events run, so an exception from
    // writing an infinite amount would come out here and not at update().
    ASSERT_NO_THROW(flushEvents());
}
