// The goods catalogue pane against a scripted back end: categories, pages of
// a category pulled up to the end, a category switch while a page loads, a
// failed load with its retry, the second-level panel and a tap into the cart.

#include "routes/cashier/common/goods/goods_fixture.h"

#include "routes/cashier/common/goods/pages/goods_list_page.h"

// Fills the scripted back end before the pane opens. Category 10 has 45 goods, which at 20 a page
// make pages of 20, 20 and 5; category 11 has 3 and category 20 has 5, so the grid's count alone
// tells which category is shown.
class GoodsCatalogueTest : public GoodsPaneTest
{
protected:
    void SetUp() override
    {
        GoodsPaneTest::SetUp();
        // Two first-level categories, two second-level ones under 10, and one whose parent 99 is
        // not in the list.
        for (const ordered_json& category : ordered_json::parse(R"([
                 {"level": 1, "id": 10, "categoryName": "饮料", "parentId": 0},
                 {"level": 2, "id": 11, "categoryName": "茶饮", "parentId": 10},
                 {"level": 2, "id": 12, "categoryName": "汽水", "parentId": 10},
                 {"level": 1, "id": 20, "categoryName": "零食", "parentId": 0},
                 {"level": 2, "id": 21, "categoryName": "孤儿", "parentId": 99}])"))
            categories.push_back(category);
        addGoods(10, 45, "饮料");
        addGoods(11, 3, "茶");
        addGoods(20, 5, "零食");
    }

    // Opens the pane and returns its state after one pump. The first load may still be under way
    // then, so each test waits for the goods or the notice it needs. With an empty adder a tapped
    // tile goes to the retail cart.
    _GoodsListPageState* openPane(GoodsPaneCart::Adder adder = {})
    {
        page = new GoodsListPage(4001, nullptr, std::move(adder));
        Nav::to(page);
        pump();
        return static_cast<_GoodsListPageState*>(page->state());
    }

    GoodsListPage* page = nullptr;
};

TEST_F(GoodsCatalogueTest, PagesOfACategoryArePulledUpToTheLastAndTheFooterThenSaysNoMore)
{
    _GoodsListPageState* state = openPane();
    // currentGoods() is null until goods have come for the chosen category, so the pointer is
    // tested before the size. Later waits can leave that test out.
    ASSERT_TRUE(waitUntil(
        [&] { return state->controller->currentGoods() && state->controller->currentGoods()->size() == 20; }));
    EXPECT_EQ(state->controller->goodsCategoryHandler.getOneLevelCount(), 2);
    // A second-level category whose parent is not a first-level one is never offered.
    EXPECT_EQ(state->controller->goodsCategoryHandler.getSecondLevelCount(), 2);
    // Each entry starts with the category and the page: "10/1/" is page 1 of category 10.
    EXPECT_EQ(goodsRequests(), std::vector<std::string>({"10/1/"}));
    EXPECT_EQ(tileNames(state->grid()).front(), "饮料 1");
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("goodsTile"), QStringLiteral("goods_catalogue")).isNull());

    state->refreshList()->pullUp();
    ASSERT_TRUE(waitUntil([&] { return state->controller->currentGoods()->size() == 40; }));
    state->refreshList()->pullUp();
    ASSERT_TRUE(waitUntil([&] { return state->controller->currentGoods()->size() == 45; }));
    EXPECT_EQ(state->controller->refreshController->footerState(), RefreshFooterState::noMore);
    // The footer already says there is no more, so this pull must not ask for page 4. The list of
    // requests below ends at page 3.
    state->refreshList()->pullUp();
    pump();
    EXPECT_EQ(goodsRequests(), std::vector<std::string>({"10/1/", "10/2/", "10/3/"}));

    // Pull-down: page 1 again, the list replaced, not doubled.
    state->refreshList()->pullDown();
    // The fourth request shows that the reload was sent, and a size back at 20 from 45 shows that
    // its page replaced the list.
    ASSERT_TRUE(
        waitUntil([&] { return goodsRequests().size() == 4 && state->controller->currentGoods()->size() == 20; }));
    EXPECT_EQ(goodsRequests().back(), "10/1/");
}

TEST_F(GoodsCatalogueTest, ACategorySwitchedToWhileAnotherLoadsShowsOnlyItsOwnGoods)
{
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(
        waitUntil([&] { return state->controller->currentGoods() && !state->controller->currentGoods()->empty(); }));

    // Category 10's refresh brings a new first goods and is held at the back
    // end; the cashier switches to 20 meanwhile, whose goods are answered first.
    goods.insert(goods.begin(), ordered_json{{"id", 10999},
                                             {"name", "新饮料"},
                                             {"sellPrice", 9.5},
                                             {"type", 1},
                                             {"barcode", "6910999"},
                                             {"parentId", 10}});
    // Only answers for category 10 are held; the request for category 20 goes through.
    holdAnswers([](const RecordedRequest& request) { return request.queryValue("parentId") == "10"; });
    state->refreshList()->pullDown();
    // The refresh has to be at the back end before the switch, otherwise the two requests would
    // not overlap.
    ASSERT_TRUE(waitUntil([&] { return heldAnswers() == 1; }, kWaitLimit, "the refresh at the back end"));
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_1")));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 5; }));
    EXPECT_EQ(tileNames(state->grid()).front(), "零食 1");
    EXPECT_EQ(goodsRequests(), std::vector<std::string>({"10/1/", "10/1/", "20/1/"}));

    // The late answer fills category 10's cache but leaves the grid on 20.
    releaseAnswers();
    // Waits on the cache, because the grid is expected not to change and gives no sign that the
    // answer has come. The pump after it leaves time for a wrong redraw to show.
    ASSERT_TRUE(waitUntil([&] {
        const auto& map = state->controller->mPageSourceController.goodsMap;
        return map.count(10) && !map.at(10).empty() && map.at(10).front().name == std::string("新饮料");
    }));
    pump();
    EXPECT_EQ(state->grid()->count(), 5);
    EXPECT_EQ(tileNames(state->grid()).front(), "零食 1");

    // Back to 10: shown from the cache, no request.
    const std::size_t sent = goodsRequests().size();
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_0")));
    pump();
    EXPECT_EQ(goodsRequests().size(), sent);
    // Category 10 now has 46 goods, but the refresh replaced its cache with page 1 only, hence 20.
    EXPECT_EQ(state->grid()->count(), 20);
    EXPECT_EQ(tileNames(state->grid()).front(), "新饮料");
}

// Guards the order of answers within one category. If the old page 3 were still added after the
// reload, the list would hold 20 + 5 = 25 goods, with page 2 missing between them.
TEST_F(GoodsCatalogueTest, AnOlderPullOfTheSameCategoryNeverLandsOverANewerOne)
{
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil(
        [&] { return state->controller->currentGoods() && state->controller->currentGoods()->size() == 20; }));
    state->refreshList()->pullUp();
    ASSERT_TRUE(waitUntil([&] { return state->controller->currentGoods()->size() == 40; }));

    // Page 3 held at the back end, then a reload whose page 1 answers first:
    // page 3 is dropped when it comes.
    holdAnswers([](const RecordedRequest& request) { return request.queryValue("page") == "3"; });
    state->refreshList()->pullUp();
    ASSERT_TRUE(waitUntil([&] { return heldAnswers() == 1; }, kWaitLimit, "page 3 at the back end"));
    state->controller->refreshGoodsBeans(false);
    // The four requests are pages 1, 2 and 3 and then page 1 again, whose answer is not held.
    ASSERT_TRUE(
        waitUntil([&] { return goodsRequests().size() == 4 && state->controller->currentGoods()->size() == 20; }));
    releaseAnswers();
    // The late answer has to be through before the checks, which would otherwise pass simply
    // because it had not arrived.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(state->controller->currentGoods()->size(), 20u);
    EXPECT_EQ(state->grid()->count(), 20);
    // The page number has to match the list as well: with 3 left here, the next pull up would skip
    // page 2.
    EXPECT_EQ(state->controller->mPageSourceController.getCurrentPage(10), 1);
}

TEST_F(GoodsCatalogueTest, AFailedLoadSaysSoInTheListAndItsRetryLoadsAgain)
{
    // Set before the pane opens, because opening it starts the first load.
    setFailing("10", true);
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("retryNotice")) != nullptr; }));
    EXPECT_EQ(toast(), QStringLiteral("商品查询失败"));
    EXPECT_EQ(state->grid()->count(), 0);
    // Nothing spins: neither the header nor the footer is loading.
    EXPECT_NE(state->controller->refreshController->headerState(), RefreshHeaderState::refreshing);
    EXPECT_NE(state->controller->refreshController->footerState(), RefreshFooterState::loading);
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("retryNotice"), QStringLiteral("goods_catalogue_failed")).isNull());

    // The back end is mended before the tap, so the one retry is enough to bring the goods.
    setFailing("10", false);
    tap(shownChild(frame.get(), QStringLiteral("retryNotice")));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    pump();
    EXPECT_EQ(shownChild(frame.get(), QStringLiteral("retryNotice")), nullptr);
}

TEST_F(GoodsCatalogueTest, FailedCategoriesOfferARetryToo)
{
    // With no categories there is none to load goods for, so the failure stops the pane before any
    // goods request.
    server.on("GET", "api/commodity-server/category/categoryList", ScriptedAnswer::failure(500, "分类查询失败"));
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("retryNotice")) != nullptr; }));
    EXPECT_EQ(toast(), QStringLiteral("分类查询失败"));
    EXPECT_TRUE(goodsRequests().empty());

    // Answers from the fixture's categories again, built anew for each request.
    server.on("GET", "api/commodity-server/category/categoryList", [this](const RecordedRequest&) {
        return ScriptedAnswer::ok({{"total", categories.size()}, {"pages", 1}, {"list", categories}});
    });
    tap(shownChild(frame.get(), QStringLiteral("retryNotice")));
    // The retry does not stop at the categories: it goes on to load the first page of the first
    // one, 20 goods.
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
}

TEST_F(GoodsCatalogueTest, TheSecondLevelPanelOpensOnTheSecondTapAndAChipShowsItsGoods)
{
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    auto panelShown = [&] { return shownChild(frame.get(), QStringLiteral("secondLevel_0")) != nullptr; };
    // The first category was chosen by the load, so this tap is its "second".
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_0")));
    pump();
    EXPECT_FALSE(panelShown());
    // Tapping the category that is already chosen is what opens the panel; it sends no choice of
    // its own.
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_0")));
    pump();
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("secondLevel_0"), QStringLiteral("goods_catalogue_panel")).isNull());

    // The first chip is category 11 with its 3 goods. Choosing it loads them and closes the panel.
    tap(shownChild(frame.get(), QStringLiteral("secondLevel_0")));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 3; }));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(state->controller->findCurrentCategoryId(), 11);
    EXPECT_EQ(goodsRequests().back(), "11/1/");

    // The dimmed area closes the panel without choosing.
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_0")));
    pump();
    ASSERT_TRUE(panelShown());
    tap(shownChild(frame.get(), QStringLiteral("secondLevelShade")));
    pump();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(state->controller->findCurrentCategoryId(), 11);
}

TEST_F(GoodsCatalogueTest, ATappedTileGoesIntoTheRetailCartAndTheCacheStaysAsItWas)
{
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    // Tile 1 is the second goods of category 10, with id 10002.
    QWidget* tile = state->grid()->tileAt(1);
    ASSERT_NE(tile, nullptr);
    tap(tile);
    ASSERT_TRUE(waitUntil([&] { return cart->goodsLines().size() == 1; }));
    EXPECT_EQ(cart->goodsLines().front().id, 10002);
    EXPECT_EQ(cart->goodsLines().front().number, Amount(1));
    // The cached goods must not carry the cart line's addMaterialId: changes made for the cart
    // belong to the line, not to the record the grid shows.
    EXPECT_FALSE(state->controller->currentGoods()->at(1).addMaterialId.has_value());
}

TEST_F(GoodsCatalogueTest, APaneGivenItsCartPutsATappedTileThereAndNotIntoTheRetailCart)
{
    // Shared with the adder, which the pane keeps, so the list lives as long as either of them
    // needs it.
    auto added = std::make_shared<std::vector<int64_t>>();
    _GoodsListPageState* state = openPane([added](GoodsBean goods) -> QCoro::Task<bool> {
        added->push_back(goods.id.value_or(0));
        co_return true;
    });
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    tap(state->grid()->tileAt(1));
    ASSERT_TRUE(waitUntil([&] { return added->size() == 1; }));
    EXPECT_EQ(added->front(), 10002);
    // The pane's own adder has run by now; the pump gives a stray add to the retail cart time to
    // show up.
    pump();
    EXPECT_TRUE(cart->goodsLines().empty());
}

TEST_F(GoodsCatalogueTest, AMemberLogInReloadsTheShownCategoryWithTheMemberAndForgetsTheOthers)
{
    _GoodsListPageState* state = openPane();
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 20; }));
    // Visiting category 20 as well leaves both categories cached after two requests, so the test
    // can tell the reloaded one from the forgotten one.
    tap(page->findChild<QWidget*>(QStringLiteral("oneLevel_1")));
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 5; }));

    MemberInfoBean vip;
    vip.emlId = 7;
    member->setMember(vip);
    // The third request is the reload of category 20 alone; category 10 is not fetched again in
    // the background.
    ASSERT_TRUE(waitUntil([&] { return goodsRequests().size() == 3; }));
    const RecordedRequest last = server.lastRequest();
    EXPECT_EQ(last.queryValue("parentId"), "20");
    EXPECT_EQ(last.queryValue("login"), "true");
    // The level sent is the member's emlId, 7 here.
    EXPECT_EQ(last.queryValue("memberLevel"), "7");
    ASSERT_TRUE(waitUntil([&] { return state->grid()->count() == 5; }));
    // Category 10 was loaded without the member, so its goods are dropped rather than shown from
    // the cache on the next visit.
    EXPECT_EQ(state->controller->mPageSourceController.goodsMap.count(10), 0u);
}
