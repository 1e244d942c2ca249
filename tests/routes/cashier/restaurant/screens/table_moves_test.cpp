// The table selector reached from the table cart screen: a transfer (only the
// last tile picked is sent), a merge (picks kept across areas, in picking
// order) and its host opening it again from the board, a link (the cart
// rebuilt as the group), undoing a link; failures
// that keep the selector open with the cart unchanged, a confirm tapped
// again while the request is out, nothing picked, and a shop without areas.

#include "routes/cashier/restaurant/screens/restaurant_screens_fixture.h"

#include "framework/translations.h"
#include "support/http_wait.h"

using nlohmann::json;

namespace {

std::string movesQuery(const json& request, const char* key)
{
    const json& query = request["query"];
    return query.contains(key) ? query[key].get<std::string>() : std::string("<absent>");
}

}  // namespace

class TableMovesTest : public RestaurantScreensTest
{
protected:
    // The cart screen of a board tile, then the selector of one of its buttons.
    void openSelectorFrom(const QString& table, const QString& button)
    {
        tapTile(table);
        ASSERT_TRUE(waitUntil([this] { return cartScreen() != nullptr && cartScreen()->isBuildFinish; }));
        pump();
        tapNamed(button);
        ASSERT_TRUE(waitUntil(
            [this] { return selector() != nullptr && !selector()->tableList->tables.empty() && !loadingShown(); },
            kWaitLimit, "the selector's free tables"));
        pump();
    }
    std::vector<std::optional<int64_t>> cartIds() const
    {
        std::vector<std::optional<int64_t>> ids;
        for (const DeskModel& table : cart->deskModels()) ids.push_back(table.id);
        return ids;
    }
};

TEST_F(TableMovesTest, ATransferSendsOnlyTheLastPickAndTheCartThenHoldsTheNewTable)
{
    openBoard();
    openSelectorFrom(QStringLiteral("A03"), QStringLiteral("opTransfer"));
    EXPECT_EQ(selector()->widgetAs<DeskSelectPage>()->title, trKey(QStringLiteral("str_zhuantai")));
    // Only free tables are listed.
    for (const DeskModel& table : selector()->tableList->tables) EXPECT_EQ(table.status, std::optional<int64_t>(1));
    EXPECT_EQ(movesQuery(requestsTo(kDeskList).back(), "status"), "1");

    // Nothing picked: a toast, no request.
    tapNamed(QStringLiteral("selectorConfirm"));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_qxzzt")));
    EXPECT_EQ(countOf(kUpdateDeskId), 0u);

    tapTile(QStringLiteral("A01"));
    tapTile(QStringLiteral("A12"));
    ASSERT_EQ(selector()->mSelectedDeskList.size(), 1u);
    EXPECT_EQ(selector()->mSelectedDeskList[0].deskName, std::optional<std::string>("A12"));

    // A failure keeps the selector open with its pick, and the cart as it was.
    switches({{"transferFailures", 1}});
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([] { return countOf(kUpdateDeskId) == 1u; }));
    ASSERT_TRUE(waitUntil([this] { return !selector()->isRequestOut(); }));
    EXPECT_FALSE(toast().isEmpty());
    EXPECT_NE(toast(), trKey(QStringLiteral("str_qxzzt")));
    EXPECT_EQ(selector()->mSelectedDeskList.size(), 1u);
    EXPECT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1103}));

    // Confirmed again while the request is held: one more request, not two.
    switches({{"hold", json::array({"transfer"})}});
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([] { return countOf(kUpdateDeskId) == 2u; }));
    tapNamed(QStringLiteral("selectorConfirm"));
    flushEvents();
    sample("/sample/tables/release");
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr; }));
    const auto transfers = requestsTo(kUpdateDeskId);
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[1]["method"], "PATCH");
    EXPECT_EQ(
        transfers[1]["query"],
        json({{"oldDeskId", "1103"}, {"deskId", "1112"}, {"deskName", "A12"}, {"areaId", "11"}, {"areaName", "大厅"}}));
    EXPECT_TRUE(transfers[1]["body"].is_null());

    ASSERT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1112}));
    EXPECT_EQ(cart->deskModels()[0].status, std::optional<int64_t>(3));
    EXPECT_EQ(cart->curDeskIndex.peek(), 0);
    EXPECT_EQ(tableHeld(1112)["status"], 3);
    EXPECT_EQ(tableHeld(1103)["status"], 1);
}

TEST_F(TableMovesTest, AMergeSendsTheCurrentTableThenThePicksAcrossAreasAndAppendsThemToTheCart)
{
    openBoard();
    openSelectorFrom(QStringLiteral("A02"), QStringLiteral("opMerge"));
    tapTile(QStringLiteral("A01"));
    tapTile(QStringLiteral("A13"));
    tapTile(QStringLiteral("A13"));  // un-picked again
    tapTile(QStringLiteral("A12"));
    const size_t lists = countOf(kDeskList);
    tapNamed(QStringLiteral("selectorArea1"));
    ASSERT_TRUE(waitUntil([&] { return countOf(kDeskList) == lists + 1 && tileOf(QStringLiteral("B01")) != nullptr; }));
    EXPECT_EQ(movesQuery(requestsTo(kDeskList).back(), "areaId"), "12");
    tapTile(QStringLiteral("B01"));
    ASSERT_EQ(selector()->mSelectedDeskList.size(), 3u);

    // A failed merge keeps everything as it was.
    switches({{"statusFailures", 1}});
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 1u; }));
    ASSERT_TRUE(waitUntil([this] { return !selector()->isRequestOut(); }));
    EXPECT_NE(selector(), nullptr);
    EXPECT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1102}));

    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr; }));
    const auto edits = requestsTo(kEditStatus);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1]["body"],
              json({{"id", 1102}, {"status", 9}, {"dinersNum", 0}, {"relationId", {1102, 1101, 1112, 1201}}}));
    EXPECT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1102, 1101, 1112, 1201}));
    EXPECT_EQ(cart->deskModels()[0].isRelation, std::optional<int64_t>(3));
    EXPECT_EQ(cart->deskModels()[1].isRelation, std::optional<int64_t>(2));
    EXPECT_EQ(cart->curDeskIndex.peek(), 0);
}

// A merge made here and ordered, with a back end that lists its host as the
// host of the merge (naming the merge like the table merged into it): back on
// the board, a tap on the host opens the merge as a tap on the other table does.
TEST_F(TableMovesTest, TheHostOfAMergeMadeHereOpensItAsItsOtherTableDoes)
{
    switches({{"markMergeHost", true}});
    openBoard();
    openSelectorFrom(QStringLiteral("A02"), QStringLiteral("opMerge"));
    tapTile(QStringLiteral("A01"));
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr && !loadingShown(); }));
    ASSERT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1102, 1101}));

    GoodsBean dish;
    dish.id = 300101;
    dish.name = std::string("红烧肉");
    dish.sellPrice = 38;
    dish.type = 1;
    dish.barcode = "69300101";
    (void)cart->add(dish);
    ASSERT_TRUE(waitUntil([this] { return cart->unsentCount == 1 && !loadingShown(); }));
    tapNamed(QStringLiteral("opPlaceOrder"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr && !cart->isSubmitting() && !loadingShown(); },
                          kWaitLimit, "the order placed"));
    ASSERT_TRUE(waitForAnswers());
    pump();
    for (const DeskModel& table : board()->tableList->tables) {
        if (table.id == 1102) {
            EXPECT_EQ(table.isRelation, std::optional<int64_t>(3)) << "the host as listed";
        }
    }

    for (const char* tapped : {"A02", "A01"}) {
        SCOPED_TRACE(tapped);
        const size_t before = countOf(kDeskList);
        tapTile(QString::fromLatin1(tapped));
        ASSERT_TRUE(
            waitUntil([this] { return cartScreen() != nullptr && !loadingShown(); }, kWaitLimit, "the merge's cart"));
        EXPECT_NE(toast(), trArgs(QStringLiteral("str_zbdbthlt"), {QString::fromLatin1(tapped)}));
        EXPECT_EQ(movesQuery(requestsTo(kDeskList)[before], "spellIds"), "1102,1101");
        EXPECT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1101, 1102}));
        EXPECT_EQ(cart->curDeskIndex.peek(), 0);
        leaveCart();
        ASSERT_TRUE(waitForAnswers());
        pump();
    }
}

TEST_F(TableMovesTest, ALinkRebuildsTheCartAsTheGroupAndUndoingItLeavesTheScreen)
{
    openBoard();
    openSelectorFrom(QStringLiteral("A03"), QStringLiteral("opLink"));
    EXPECT_EQ(selector()->widgetAs<DeskSelectPage>()->title, trKey(QStringLiteral("str_liantai")));
    tapTile(QStringLiteral("A12"));
    tapTile(QStringLiteral("A01"));

    // The link succeeds but reading the group back fails: the selector stays, the cart too.
    switches({{"listFailures", 1}});
    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 1u; }));
    ASSERT_TRUE(waitUntil([this] { return !selector()->isRequestOut() && !loadingShown(); }));
    EXPECT_NE(selector(), nullptr);
    EXPECT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{1103}));
    EXPECT_EQ(requestsTo(kEditStatus)[0]["body"],
              json({{"id", 1103}, {"status", 8}, {"dinersNum", 0}, {"relationId", {1103, 1112, 1101}}}));

    tapNamed(QStringLiteral("selectorConfirm"));
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr; }));
    const json groupQuery = requestsTo(kDeskList).back();
    EXPECT_EQ(movesQuery(groupQuery, "size"), "9999");
    EXPECT_EQ(movesQuery(groupQuery, "areaId"), "<absent>");
    // The group's own entry, then its tables in the order the shop lists them.
    const long long groupId = tableHeld(1103)["relationDesk"].get<long long>();
    ASSERT_EQ(cartIds(), (std::vector<std::optional<int64_t>>{groupId, 1101, 1103, 1112}));
    EXPECT_TRUE(cart->deskModels()[0].isRelationDeskFlag.value_or(false));
    EXPECT_EQ(cart->deskModels()[0].deskName, std::optional<std::string>("A03联台"));
    EXPECT_EQ(cart->deskModels()[1].dinersNum, std::optional<int64_t>(4));  // no diners: its seats
    EXPECT_EQ(cart->curDeskIndex.peek(), 0);

    // Undoing the link: the group's own id with status 11, then back to the board.
    pump();
    tapNamed(QStringLiteral("opLink"));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() == nullptr; }));
    const json undo = requestsTo(kEditStatus).back();
    EXPECT_EQ(undo["body"], json({{"id", groupId}, {"status", 11}, {"dinersNum", 0}}));
    EXPECT_EQ(tableHeld(1103)["isRelation"], 0);
}

TEST_F(TableMovesTest, TheSelectorOfAShopWithoutAreasAsksForThemOnce)
{
    openBoard(102, QSize(1440, 810), {QStringLiteral("zh"), QStringLiteral("CN")}, false);
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->noAreas(); }));
    DeskModel table;
    table.id = 5001;
    table.status = 2;
    table.isRelation = 0;
    cart->setDeskModels({table});
    auto answer = watchRoute(DeskSelectPage::open(trKey(QStringLiteral("str_bintai")), DeskSelectPage::merge));
    ASSERT_TRUE(waitUntil([this] { return selector() != nullptr && selector()->isBuildFinish; }));
    ASSERT_TRUE(waitUntil([this] { return selector()->tableList->noAreas(); }));
    EXPECT_EQ(countOf(kAreas), 2u);
    // A pull-down does not ask again either.
    selector()->tableList->pager->onRefresh();
    flushEvents();
    EXPECT_EQ(countOf(kAreas), 2u);
    EXPECT_EQ(countOf(kDeskList), 0u);
    EXPECT_TRUE(selector()->tableList->tables.empty());
    tapNamed(QStringLiteral("selectorCancel"));
    ASSERT_TRUE(waitUntil([answer] { return answer->done; }));
    EXPECT_FALSE(answer->value.isValid());
}
