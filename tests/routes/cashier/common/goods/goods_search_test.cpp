// The goods search page against a scripted back end: typed keys searching one
// request at a time and ending on the latest key, an older answer never
// landing over a newer one, the delete key, the 23-nines key of a pull with
// nothing typed, a failure with its retry, and a tap into the cart.

#include "routes/cashier/common/goods/goods_fixture.h"

#include "routes/cashier/common/goods/pages/goods_search_page.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"

// Adds a catalogue in which each key has a known number of hits: "A" and "A6" find 30, "B" finds
// 3, "B6" finds 2 and "692" finds 1. The tests tell by these counts which search filled the grid,
// so a goods added here can break them.
class GoodsSearchTest : public GoodsPaneTest
{
protected:
    void SetUp() override
    {
        GoodsPaneTest::SetUp();
        // 30 is more than one page of 20, so a search for these shows 20 tiles.
        addGoods(10, 30, "A6");
        addGoods(20, 2, "B6");
        addGoods(30, 1, "BX");
        goods.push_back({{"id", 692},
                         {"name", "692牛奶"},
                         {"sellPrice", 4.0},
                         {"type", 3},
                         {"barcode", "6920000692"},
                         {"parentId", 20}});
    }

    // Has to run before press(), which looks for the keyboard in the page kept here.
    _GoodsSearchPageState* openSearch()
    {
        page = new GoodsSearchPage(4001);
        Nav::to(page);
        pump();
        return static_cast<_GoodsSearchPageState*>(page->state());
    }
    void press(const QString& key)
    {
        auto* keyboard = page->findChild<GoodsSearchKeyBoardWidget*>();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(keyboard, nullptr);
        tap(keyboard->key(key));
    }

    GoodsSearchPage* page = nullptr;
};

TEST_F(GoodsSearchTest, OpeningSendsNothingAndAPullWithoutKeySendsTheKeyThatFindsNothing)
{
    _GoodsSearchPageState* state = openSearch();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("searchKey_DEL"), QStringLiteral("goods_search_empty")).isNull());
    EXPECT_TRUE(goodsRequests().empty());
    // Before any answer the page count is unknown: a pull-up sends nothing.
    state->controller->onLoadMore();
    // Gives a request sent by mistake the chance to reach the record before it is checked.
    pump();
    EXPECT_TRUE(goodsRequests().empty());
    state->refreshList()->pullDown();
    ASSERT_TRUE(waitUntil([&] { return goodsRequests().size() == 1; }));
    EXPECT_EQ(goodsRequests().front(), "/1/99999999999999999999999");
    // The record above shows an absent parentId and an empty one alike, so this checks that the
    // parameter is not sent at all.
    EXPECT_FALSE(server.lastRequest().hasQuery("parentId"));
}

TEST_F(GoodsSearchTest, FastTypingSendsTheFirstKeyThenOnceTheLatestAndShowsItsGoods)
{
    _GoodsSearchPageState* state = openSearch();
    // The first key's search is held at the back end while the others are typed.
    holdAnswers([](const RecordedRequest& request) { return request.queryValue("key") == "6"; });
    press(QStringLiteral("6"));
    press(QStringLiteral("9"));
    press(QStringLiteral("2"));
    EXPECT_EQ(state->controller->searchKey.peek(), QStringLiteral("692"));
    // The release also ends the holding, so it must wait until the first search is held; otherwise
    // that search would be answered at once and the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return heldAnswers() == 1; }, kWaitLimit, "the first key's search"));
    releaseAnswers();
    ASSERT_TRUE(waitUntil([&] { return tileNames(state->grid()) == std::vector<std::string>({"692牛奶"}); }));
    // "69" is missing: while "6" is on its way no other search starts, and the next one takes the
    // key as it stands by then.
    EXPECT_EQ(goodsRequests(), std::vector<std::string>({"/1/6", "/1/692"}));
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("goodsTile"), QStringLiteral("goods_search")).isNull());
    EXPECT_EQ(state->controller->isSearching, false);
}

TEST_F(GoodsSearchTest, AnOlderAnswerNeverReplacesTheGoodsOfANewerSearch)
{
    _GoodsSearchPageState* state = openSearch();
    press(QStringLiteral("B"));
    // The three are "B6 1", "B6 2" and "BX 1". The search must also have ended, so that the
    // pull-down below is the one request under way.
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 3 && !state->controller->isSearching; }));

    // A pull-down for "B" held at the back end; the cashier types "6"
    // meanwhile, whose search answers first.
    holdAnswers([](const RecordedRequest& request) { return request.queryValue("key") == "B"; });
    state->refreshList()->pullDown();
    ASSERT_TRUE(waitUntil([&] { return heldAnswers() == 1; }, kWaitLimit, "the pull-down at the back end"));
    press(QStringLiteral("6"));
    // The typed search is answered although the pull-down is still held, so a pull-down does not
    // make typed keys wait.
    ASSERT_TRUE(waitUntil([&] { return tileNames(state->grid()) == std::vector<std::string>({"B6 1", "B6 2"}); }));
    releaseAnswers();
    // The late answer has to arrive before the next checks mean anything. Had it landed, the grid
    // would show 3 goods again instead of 2.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(state->grid()->count(), 2);
    EXPECT_EQ(state->controller->goodsBeans.front().name, std::string("B6 1"));
    EXPECT_EQ(goodsRequests().back(), "/1/B6");
}

TEST_F(GoodsSearchTest, DeleteEmptiesTheWholeKeyAndTheGridWithoutARequest)
{
    _GoodsSearchPageState* state = openSearch();
    press(QStringLiteral("A"));
    press(QStringLiteral("6"));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20 && !state->controller->isSearching; }));
    // Counted once the searches have ended, so a late request for "A6" cannot be mistaken for one
    // sent by the delete key.
    const std::size_t sent = goodsRequests().size();
    press(QStringLiteral("DEL"));
    pump();
    EXPECT_EQ(state->controller->searchKey.peek(), QString());
    EXPECT_EQ(state->grid()->count(), 0);
    EXPECT_EQ(goodsRequests().size(), sent);
}

TEST_F(GoodsSearchTest, AFailedSearchShowsItsMessageAndARetryAndTheNextKeySearchesAgain)
{
    _GoodsSearchPageState* state = openSearch();
    // Searches carry no parentId, so the back end picks the refused ones by their key.
    setFailing("A", true);
    press(QStringLiteral("A"));
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("retryNotice")) != nullptr; }));
    EXPECT_EQ(toast(), QStringLiteral("商品查询失败"));
    // A failure must end the search as an answer does, or later keys would wait for it forever.
    EXPECT_FALSE(state->controller->isSearching);

    setFailing("A", false);
    tap(shownChild(frame.get(), QStringLiteral("retryNotice")));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    // The retry repeats the same key from page 1.
    EXPECT_EQ(goodsRequests().back(), "/1/A");
    pump();
    EXPECT_EQ(shownChild(frame.get(), QStringLiteral("retryNotice")), nullptr);
}

TEST_F(GoodsSearchTest, ACombinedGoodsFoundBySearchGoesIntoTheCartAtOnce)
{
    _GoodsSearchPageState* state = openSearch();
    for (const QString& key : {QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("2")}) press(key);
    // "6" alone would fill a page of 20, so a single tile shows that the goods of "692" have
    // arrived and the tap meets the right one.
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 1 && !state->controller->isSearching; }));
    tap(state->grid()->tileAt(0));
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().id, 692);
    EXPECT_TRUE(server.requests().size() == goodsRequests().size());  // no combined-goods query
}
