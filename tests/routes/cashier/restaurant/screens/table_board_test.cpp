// The table board against the sample shop: its areas and state tabs and the
// queries they send, paging, the tiles' texts, a shop without areas, a failed
// area request and the pull-down after it; and the tiles: opening a free
// table (once, however often it is tapped), going on to a linked group or a
// merge, cancelling and turning a table from the corner button, whose
// question shows whole whatever the table's name.

#include "routes/cashier/restaurant/screens/restaurant_screens_fixture.h"

#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"
#include "support/http_wait.h"
#include "support/text_fit.h"
#include "widgets/smart_refresh_list_widget.h"

using nlohmann::json;

namespace {

std::string queryOf(const json& request, const char* key)
{
    const json& query = request["query"];
    return query.contains(key) ? query[key].get<std::string>() : std::string("<absent>");
}

}  // namespace

class TableBoardTest : public RestaurantScreensTest
{};

TEST_F(TableBoardTest, AreasStateTabsAndPagesSendTheirQueriesAndTheTilesShowEachState)
{
    openBoard();
    ASSERT_EQ(board()->tableList->areas.size(), 2u);
    EXPECT_TRUE(board()->tableList->areas[0].isChosen);
    ASSERT_EQ(countOf(kAreas), 1u);
    EXPECT_EQ(queryOf(requestsTo(kAreas)[0], "shopId"), "101");
    auto lists = requestsTo(kDeskList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(queryOf(lists[0], "areaId"), "11");
    EXPECT_EQ(queryOf(lists[0], "status"), "<absent>");
    EXPECT_EQ(queryOf(lists[0], "size"), "20");
    EXPECT_EQ(queryOf(lists[0], "page"), "1");
    EXPECT_EQ(queryOf(lists[0], "capacity"), "1");
    EXPECT_EQ(board()->tableList->tables.size(), 20u);

    // Each state's tile: name, corner button, group, state text, last row.
    struct TileCase
    {
        const char* name;
        const char* corner;
        const char* group;
        const char* state;
        const char* last;
        QString background;
    };
    const std::vector<TileCase> tiles = {
        {"A01", "", "", "str_kongxian", "4人桌", QStringLiteral("images/icon_table_status_bg_free.png")},
        {"A02", "str_chedan", "", "str_weixiadan", "",
         QStringLiteral("images/icon_table_status_bg_un_place_order.png")},
        {"A03", "", "", "str_yixiadan", "", QStringLiteral("images/icon_table_status_bg_place_order.png")},
        {"A04", "str_fantai", "", "str_yijiezhang", "", QStringLiteral("images/icon_table_status_bg_check_out.png")},
        {"A05", "", "", "str_yijiezhang", "", QStringLiteral("images/icon_table_status_bg_wjq.png")},
        {"A06", "", "寿宴联台", "str_yixiadan", "", QStringLiteral("images/icon_table_status_bg_place_order.png")},
    };
    for (const TileCase& c : tiles) {
        DeskTileWidget* tile = tileOf(QString::fromUtf8(c.name));
        ASSERT_NE(tile, nullptr) << c.name;
        const QString corner = QString::fromUtf8(c.corner);
        EXPECT_EQ(tile->textOf(QStringLiteral("CornerText")), corner.isEmpty() ? corner : trKey(corner)) << c.name;
        EXPECT_EQ(tile->textOf(QStringLiteral("Group")), QString::fromUtf8(c.group)) << c.name;
        EXPECT_EQ(tile->textOf(QStringLiteral("State")), trKey(QString::fromUtf8(c.state))) << c.name;
        if (*c.last)
            EXPECT_EQ(tile->textOf(QStringLiteral("Last")), QString::fromUtf8(c.last)) << c.name;
        else
            EXPECT_FALSE(tile->textOf(QStringLiteral("Last")).isEmpty()) << c.name;
        EXPECT_EQ(
            DeskTileWidget::backgroundOf(board()->tableList->tables[size_t(tile->objectName().mid(8).toInt())].status),
            c.background)
            << c.name;
    }

    // The end of the grid: the second and last page, appended; then nothing more.
    board()->tableList->pager->onLoadMore();
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->tables.size() == 24u; }));
    lists = requestsTo(kDeskList);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(queryOf(lists[1], "page"), "2");
    board()->tableList->pager->onLoadMore();
    flushEvents();
    EXPECT_EQ(countOf(kDeskList), 2u);

    // State tabs: the chosen tab again sends nothing; "all" sends no status.
    struct TabCase
    {
        int status;
        const char* sent;
    };
    const std::vector<TabCase> tabs = {{2, "2"}, {2, nullptr}, {1, "1"}, {3, "3"}, {4, "4"}, {0, "<absent>"}};
    size_t sentSoFar = countOf(kDeskList);
    for (const TabCase& c : tabs) {
        tapNamed(QStringLiteral("statusTab%1").arg(c.status));
        if (!c.sent) {
            flushEvents();
            EXPECT_EQ(countOf(kDeskList), sentSoFar) << "the chosen tab again";
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return countOf(kDeskList) == sentSoFar + 1; })) << c.status;
        sentSoFar += 1;
        const json last = requestsTo(kDeskList).back();
        EXPECT_EQ(queryOf(last, "status"), c.sent) << c.status;
        EXPECT_EQ(queryOf(last, "page"), "1") << c.status;
    }
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->tables.size() == 20u; }));

    // Another area: page 1 of its tables; the chosen area again sends nothing.
    tapNamed(QStringLiteral("areaTab1"));
    ASSERT_TRUE(waitUntil([&] { return countOf(kDeskList) == sentSoFar + 1; }));
    EXPECT_EQ(queryOf(requestsTo(kDeskList).back(), "areaId"), "12");
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->tables.size() == 4u; }));
    tapNamed(QStringLiteral("areaTab1"));
    flushEvents();
    EXPECT_EQ(countOf(kDeskList), sentSoFar + 1);
    EXPECT_EQ(countOf(kAreas), 1u);
}

TEST_F(TableBoardTest, AShopWithoutAreasAsksOnceAndAFailedAreaRequestIsAskedAgainByAPullDown)
{
    // No areas: one request, no table request, an empty grid; a pull-down sends nothing.
    openBoard(102, QSize(1440, 810), {QStringLiteral("zh"), QStringLiteral("CN")}, false);
    // Wait for the answer, not the request: a pull-down before the answer
    // has come in rightly asks again.
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->noAreas(); }));
    EXPECT_EQ(countOf(kAreas), 1u);
    EXPECT_TRUE(board()->tableList->areas.empty());
    board()->tableList->pager->onRefresh();
    flushEvents();
    EXPECT_EQ(countOf(kAreas), 1u);
    EXPECT_EQ(countOf(kDeskList), 0u);
    EXPECT_TRUE(board()->tableList->tables.empty());
    EXPECT_FALSE(board()->tableList->areasFailed());
    frame.reset();
    pump();
    Di::reset();

    // A failed area request: its message stays, and a pull-down asks again.
    sample("/sample/tables/reset");
    switches({{"areaFailures", 1}});
    openBoard(101, QSize(1440, 810), {QStringLiteral("zh"), QStringLiteral("CN")}, false);
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->areasFailed(); }));
    EXPECT_FALSE(toast().isEmpty());
    EXPECT_EQ(countOf(kDeskList), 0u);
    board()->tableList->pager->onRefresh();
    ASSERT_TRUE(waitUntil([this] { return board()->tableList->tables.size() == 20u; }));
    EXPECT_EQ(countOf(kAreas), 2u);
    EXPECT_EQ(board()->tableList->areas.size(), 2u);
}

TEST_F(TableBoardTest, AFreeTableOpensOnceForItsSeatsAndTheCartScreenAsksForTheDinersAtOnce)
{
    openBoard();
    // Cancelling the question sends nothing.
    tapTile(QStringLiteral("A01"));
    EXPECT_EQ(questionText(), trArgs(QStringLiteral("str_querenkaitai"), {QStringLiteral("A01")}));
    answerQuestion(false);
    flushEvents();
    EXPECT_EQ(countOf(kEditStatus), 0u);

    // The status change held at the back end: a second tap on the tile does nothing.
    switches({{"hold", json::array({"status"})}});
    tapTile(QStringLiteral("A01"));
    answerQuestion(true);
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 1u; }));
    EXPECT_TRUE(board()->isTableRequestOut());
    tapTile(QStringLiteral("A01"));
    flushEvents();
    EXPECT_EQ(question(), nullptr);
    sample("/sample/tables/release");
    ASSERT_TRUE(waitUntil([this] { return cartScreen() != nullptr; }));
    EXPECT_EQ(cartScreens(), 1);
    const auto edits = requestsTo(kEditStatus);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["body"], json({{"id", 1101}, {"status", 2}, {"dinersNum", 4}}));

    // The cart holds the opened table, and the keypad asks for its diners, starting at the seats.
    ASSERT_EQ(cart->deskCount(), 1u);
    EXPECT_EQ(cart->deskModels()[0].id, std::optional<int64_t>(1101));
    EXPECT_EQ(cart->deskModels()[0].status, std::optional<int64_t>(2));
    EXPECT_EQ(cart->curDeskIndex.peek(), 0);
    ASSERT_TRUE(waitUntil([this] { return frame->findChild<DeskNumKeyBoardWidget*>() != nullptr; }));
    EXPECT_EQ(frame->findChild<DeskNumKeyBoardWidget*>()->entry(), QStringLiteral("4"));
    EXPECT_TRUE(cart->isShowDeskGride.peek());
    // The board reloads its first page behind the cart screen.
    ASSERT_TRUE(waitUntil([] { return countOf(kDeskList) == 2u; }));
}

// The cashier comes back to the board and taps a table at once: its press
// lands before the board's reload answers, its release after. The answer waits
// for the release, and the pressed table opens.
TEST_F(TableBoardTest, ATapWhoseReloadAnswersWhileTheFingerIsDownOpensThePressedTable)
{
    openBoard();
    openCartOf(QStringLiteral("A02"));
    switches({{"hold", json::array({"list"})}});
    const size_t lists = countOf(kDeskList);
    leaveCart();
    ASSERT_TRUE(waitUntil([&] { return countOf(kDeskList) == lists + 1; }, kWaitLimit, "the reload"));

    DeskTileWidget* tile = tileOf(QStringLiteral("A03"));
    ASSERT_NE(tile, nullptr);
    holdPress(
        tile,
        [this] {
            sample("/sample/tables/release");
            ASSERT_TRUE(
                waitUntil([] { return HttpManager::instance().inFlight() == 0; }, kWaitLimit, "the reload answered"));
            runWhileFingerDown();
        },
        QPoint(tile->width() / 2, tile->height() - 8));
    ASSERT_TRUE(waitUntil([this] { return cartScreen() != nullptr && !loadingShown(); }, kWaitLimit,
                          "the pressed table's cart"));
    EXPECT_EQ(cart->getCurDesk().deskName, std::optional<std::string>("A03"));
    EXPECT_EQ(cartScreens(), 1);
}

TEST_F(TableBoardTest, ATappedTableOfAGroupOrAMergeFillsTheCartWithAllItsTables)
{
    openBoard();
    struct Case
    {
        const char* tapped;
        const char* query;
        const char* value;
        std::vector<std::optional<int64_t>> ids;
        std::vector<const char*> names;
    };
    const std::vector<Case> cases = {
        {"A06", "relationDesk", "9001", {9001, 1106, 1107, 1108}, {"寿宴联台", "A06", "A07", "A08"}},
        {"A09", "spellIds", "1109,1110", {1109, 1110}, {"A09", "A10"}},
        {"A11", "spellIds", "1111,1115", {1111, 1115}, {"A11", "A15"}},
    };
    for (const Case& c : cases) {
        const size_t before = countOf(kDeskList);
        tapTile(QString::fromUtf8(c.tapped));
        ASSERT_TRUE(waitUntil([this] { return cartScreen() != nullptr; })) << c.tapped;
        const json sent = requestsTo(kDeskList)[before];
        EXPECT_EQ(queryOf(sent, c.query), c.value) << c.tapped;
        EXPECT_EQ(queryOf(sent, "size"), "40") << c.tapped;
        EXPECT_EQ(queryOf(sent, "areaId"), "<absent>") << c.tapped;
        ASSERT_EQ(cart->deskCount(), c.ids.size()) << c.tapped;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(cart->deskModels()[i].id, c.ids[i]) << c.tapped << " #" << i;
            EXPECT_EQ(cart->deskModels()[i].deskName, std::optional<std::string>(c.names[i])) << c.tapped << " #" << i;
        }
        EXPECT_EQ(cart->curDeskIndex.peek(), 0);
        // The group's own entry heads a linked group.
        EXPECT_EQ(cart->deskModels()[0].isRelationDeskFlag.value_or(false), std::string(c.query) == "relationDesk")
            << c.tapped;
        // Back on the board, it reloads its page: that request must be in
        // before the next tap counts what it sends.
        const size_t shown = countOf(kDeskList);
        ASSERT_TRUE(Nav::back(QVariant(1), RestaurantTablePage::kNavigatorId));
        ASSERT_TRUE(
            waitUntil([&] { return cartScreen() == nullptr && countOf(kDeskList) > shown && !loadingShown(); }));
        // The next tap lands on the reloaded board, not on the tiles it replaces.
        ASSERT_TRUE(waitForAnswers());
    }

    // A table whose merge or group is not to be found says so, opens no cart
    // and reloads the board: a merge host or a merged table that names no
    // merge (asked for without one, the back end would list every table), a
    // table of no relation, a linked group of which the back end lists no table.
    struct Lost
    {
        const char* what;
        std::optional<int64_t> isRelation;
        std::optional<int64_t> relationDesk;
        const char* asked;  // the group query sent first, or none
    };
    const Lost lost[] = {{"merge host naming no merge", 3, {}, nullptr},
                         {"merged table naming no merge", 2, {}, nullptr},
                         {"no relation", {}, {}, nullptr},
                         {"linked group gone", 1, 9999, "9999"}};
    for (const Lost& c : lost) {
        SCOPED_TRACE(c.what);
        DeskModel table = board()->tableList->tables[10];
        ASSERT_EQ(table.deskName, std::optional<std::string>("A11"));
        table.isRelation = c.isRelation;
        table.relationDesk = c.relationDesk;
        table.spellIds.reset();
        const size_t before = countOf(kDeskList);
        board()->onTileTapped(table);
        ASSERT_TRUE(
            waitUntil([&] { return toast() == trArgs(QStringLiteral("str_zbdbthlt"), {QStringLiteral("A11")}); }));
        ASSERT_TRUE(waitUntil([&] { return countOf(kDeskList) == before + (c.asked ? 2 : 1) && !loadingShown(); }));
        flushEvents();
        EXPECT_EQ(cartScreen(), nullptr);
        const auto sent = requestsTo(kDeskList);
        if (c.asked) {
            EXPECT_EQ(queryOf(sent[before], "relationDesk"), c.asked);
        }
        EXPECT_EQ(queryOf(sent.back(), "areaId"), "11") << "the board reloaded";
    }

    // A merge whose tables the back end no longer lists opens no empty cart.
    DeskModel gone = board()->tableList->tables[8];
    gone.spellIds = std::string("1199,1198");
    cart->setDeskModels({});
    board()->onTileTapped(gone);
    ASSERT_TRUE(waitUntil([this] { return toast() == trKey(QStringLiteral("str_btywzt")); }));
    flushEvents();
    EXPECT_EQ(cartScreen(), nullptr);
    EXPECT_EQ(cart->deskCount(), 0u);
}

TEST_F(TableBoardTest, TheCornerButtonCancelsAnOpenedTableAndTurnsACheckedOutOneAfterItsQuestion)
{
    openBoard();
    // States without an action: nothing asked.
    for (const char* name : {"A01", "A03", "A05"}) {
        tapCorner(QString::fromUtf8(name));
        EXPECT_EQ(question(), nullptr) << name;
    }

    tapCorner(QStringLiteral("A02"));
    EXPECT_EQ(questionText(), trArgs(QStringLiteral("str_quedingchedan"), {QStringLiteral("A02")}));
    answerQuestion(true);
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 1u; }));
    const auto deletes = requestsTo(kDeleteAll);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0]["path"], "api/order-server/preOrder/deleteAll/101/1102");
    EXPECT_EQ(deletes[0]["method"], "PATCH");
    EXPECT_TRUE(deletes[0]["query"].empty());
    EXPECT_EQ(requestsTo(kEditStatus)[0]["body"], json({{"id", 1102}, {"status", 1}, {"dinersNum", 0}}));
    ASSERT_TRUE(waitUntil([] { return countOf(kDeskList) == 2u; }));

    tapCorner(QStringLiteral("A04"));
    EXPECT_EQ(questionText(), trArgs(QStringLiteral("str_quedingfantai"), {QStringLiteral("A04")}));
    answerQuestion(true);
    ASSERT_TRUE(waitUntil([] { return countOf(kEditStatus) == 2u; }));
    EXPECT_EQ(requestsTo(kEditStatus)[1]["body"], json({{"id", 1104}, {"status", 1}, {"dinersNum", 0}}));
    ASSERT_TRUE(waitUntil([] { return countOf(kDeskList) == 3u; }));
    EXPECT_EQ(tableHeld(1104)["status"], 1);

    // A failed deletion sends no status change.
    switches({{"deleteFailures", 1}});
    ASSERT_TRUE(waitUntil([this] { return tileOf(QStringLiteral("A09")) != nullptr; }));
    tapCorner(QStringLiteral("A09"));
    answerQuestion(true);
    ASSERT_TRUE(waitUntil([] { return countOf(kDeleteAll) == 2u; }));
    ASSERT_TRUE(waitUntil([this] { return !board()->isTableRequestOut(); }));
    EXPECT_FALSE(toast().isEmpty());
    EXPECT_EQ(countOf(kEditStatus), 2u);
}

// A table's name of any length leaves the corner button's question whole: the
// name shows as far as a name may run in the question, and the question's end
// and both buttons show, in both languages.
TEST_F(TableBoardTest, TheCornerQuestionShowsWholeWhateverTheTablesName)
{
    for (const LocaleCode& locale : {LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")},
                                     LocaleCode{QStringLiteral("en"), QStringLiteral("US")}}) {
        SCOPED_TRACE(locale.language.toStdString());
        sample("/sample/tables/reset");
        // The widest letters first, as far as a name runs in the question.
        const QString name = QString(40, QLatin1Char('W')) + QStringLiteral("大厅靠窗 Window-side table ").repeated(8);
        sample("/sample/tables/rename", {{"shopId", 101}, {"tableId", 1102}, {"deskName", name.toStdString()}});
        openBoard(101, QSize(1440, 810), locale);
        ASSERT_TRUE(waitUntil([&] { return tileOf(name) != nullptr; }));
        tapCorner(name);
        ASSERT_TRUE(waitUntil([this] { return question() != nullptr; }));
        pump();
        saveShot(frame.get(), QStringLiteral("restaurant_cancel_question_%1").arg(locale.language));
        // The question around the start of the name, cut.
        const QString asked = questionText();
        const QString words = trKey(QStringLiteral("str_quedingchedan"));
        EXPECT_TRUE(asked.startsWith(words.section(QStringLiteral("%s"), 0, 0) + name.left(8))) << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(QChar(0x2026) + words.section(QStringLiteral("%s"), 1))) << asked.toStdString();
        auto* label = question()->findChild<CommonTextLabel*>(QStringLiteral("question"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textCutIn(label, label->maxLines()), "");
        QWidget* buttons = question()->findChild<QWidget*>(QStringLiteral("questionButtons"));
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(frame->rect().contains(QRect(buttons->mapTo(frame.get(), QPoint()), buttons->size())));
        answerQuestion(false);
        frame.reset();
        pump();
        Di::reset();
    }
}
