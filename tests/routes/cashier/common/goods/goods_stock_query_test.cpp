// A long press on a goods tile of the catalogue pane and of its goods search,
// in the retail pane (4001) and the table cart's (7005), against the sample
// shop: the stock dialog of the goods opens and asks the back end once; a tap
// and a shorter press add the goods to the pane's own cart and open nothing.

#include "routes/cashier/common/goods/sample_shop_fixture.h"

#include <QVBoxLayout>

#include "framework/ui/navigator.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/pages/goods_search_page.h"
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"
#include "support/http_wait.h"
#include "support/stock_query_press.h"
#include "widgets/nested_route_navigator.h"

namespace {

struct StockQueryPlace
{
    const char* what;
    int navigatorId;
    bool search;
};

void PrintTo(const StockQueryPlace& place, std::ostream* out)
{
    *out << place.what;
}

QCoro::Task<bool> countTableAdd(int* adds)
{
    ++*adds;
    co_return true;
}

}  // namespace

class GoodsStockQueryTest : public SampleShopWindowTest, public ::testing::WithParamInterface<StockQueryPlace>
{
protected:
    // The tile of the sample shop's stocked goods in the grid of the pane's top page.
    QWidget* stockedTile() const
    {
        GoodsGridWidget* grid = nullptr;
        if (auto* search = frame->findChild<GoodsSearchPage*>())
            grid = static_cast<_GoodsSearchPageState*>(search->state())->grid();
        else if (auto* catalogue = frame->findChild<GoodsListPage*>())
            grid = static_cast<_GoodsListPageState*>(catalogue->state())->grid();
        return StockQueryPress::stockedTile(grid);
    }

    int tableAdds = 0;
};

TEST_P(GoodsStockQueryTest, AHeldTileShowsTheStockOfItsGoodsAndATapAddsIt)
{
    const StockQueryPlace place = GetParam();
    GoodsPaneCart::Adder adder;
    if (place.navigatorId == 7005) adder = [this](GoodsBean) { return countTableAdd(&tableAdds); };
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(NestedRouteNavigator::build(
        [place, adder] { return new GoodsListPage(place.navigatorId, nullptr, adder); }, place.navigatorId));
    Nav::to(pane);
    pump();
    if (place.search) {
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("searchButton")) != nullptr; }));
        tapNamed(QStringLiteral("searchButton"));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<GoodsSearchPage*>() != nullptr; }));
        auto* keyboard = frame->findChild<GoodsSearchKeyBoardWidget*>();
        ASSERT_NE(keyboard, nullptr);
        for (const QChar key : QStringLiteral("8558032")) tap(keyboard->key(QString(key)));
        // The finger presses once the whole key's goods are shown: an earlier
        // key's answer shows the goods too, and the last answer rebuilds the grid.
        auto* search = static_cast<_GoodsSearchPageState*>(frame->findChild<GoodsSearchPage*>()->state());
        ASSERT_TRUE(waitUntil([&] { return !search->controller->isSearching && httpIdle(); }));
        flushEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return stockedTile() != nullptr; }));

    // Each cart as it stands: the table cart's adds, the retail cart's quantity.
    const auto carts = [this] {
        return QStringLiteral("table %1, retail %2").arg(tableAdds).arg(cart->getGoodsNumber().toShortestText());
    };
    StockQueryPress::expectLongPressShowsStock(
        clock, frame.get(), [this] { return stockedTile(); }, *backend, carts);
    // The taps went into the pane's own cart.
    EXPECT_EQ(carts(),
              place.navigatorId == 7005 ? QStringLiteral("table 2, retail 0") : QStringLiteral("table 0, retail 2"));
}

INSTANTIATE_TEST_SUITE_P(CatalogueAndSearch, GoodsStockQueryTest,
                         ::testing::Values(StockQueryPlace{"retail catalogue", 4001, false},
                                           StockQueryPlace{"table catalogue", 7005, false},
                                           StockQueryPlace{"retail search", 4001, true},
                                           StockQueryPlace{"table search", 7005, true}));
