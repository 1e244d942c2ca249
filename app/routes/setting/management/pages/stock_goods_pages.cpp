/*
 * Adapts three selling pages to stock-in by setting a flag and giving them an adder that sends
 * goods to the stock cart. The list page opens the other two, and all use one navigator id, so
 * they stack in the same pane.
 */
#include "routes/setting/management/pages/stock_goods_pages.h"

#include "common/native_state_controller.h"
#include "framework/dependency_container.h"
#include "framework/ui/nav.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/setting/management/service/stock_scan_action.h"
#include "widgets/smart_refresh_list_widget.h"

namespace {

// The lambda captures nothing, so the adder stays valid after the page that asked for it is gone.
GoodsPaneCart::Adder stockCartAdder()
{
    return [](GoodsBean goods) { return StockScanAction::addToStockCart(std::move(goods)); };
}

}  // namespace

StockGoodsListPage::StockGoodsListPage(QWidget* parent) : GoodsListPage(kNavigatorId, parent)
{
    setObjectName(QStringLiteral("StockGoodsListPage"));
    isStockIn = true;
}

BaseWidgetState* StockGoodsListPage::getState()
{
    return new _StockGoodsListPageState;
}

void _StockGoodsListPageState::openSearch()
{
    Nav::to(new StockGoodsSearchPage(), StockGoodsListPage::kNavigatorId);
}

void _StockGoodsListPageState::openAiPage()
{
    // The flag is set before the page opens; with no controller registered the page opens all the
    // same.
    if (auto* state = Di::find<NativeStateController>()) state->stockAiPageOpened = true;
    StockAiPageAndroid::open();
}

GoodsPaneCart::Adder _StockGoodsListPageState::cartAdder() const
{
    return stockCartAdder();
}

StockGoodsSearchPage::StockGoodsSearchPage(QWidget* parent) : GoodsSearchPage(StockGoodsListPage::kNavigatorId, parent)
{
    setObjectName(QStringLiteral("StockGoodsSearchPage"));
    isStockIn = true;
}

BaseWidgetState* StockGoodsSearchPage::getState()
{
    return new _StockGoodsSearchPageState;
}

GoodsPaneCart::Adder _StockGoodsSearchPageState::cartAdder() const
{
    return stockCartAdder();
}

// Here the adder and the navigator id are fields filled in the constructor, where the other two
// pages use an override in their state and a base argument.
StockAiPageAndroid::StockAiPageAndroid(QWidget* parent) : AiMainPageAndroid(parent)
{
    setObjectName(QStringLiteral("StockAiPageAndroid"));
    navigatorId = StockGoodsListPage::kNavigatorId;
    side = AiGoodsController::Side::stock;
    cartAdder = stockCartAdder();
    isStockIn = true;
}

void StockAiPageAndroid::open()
{
    RouteOptions options;
    options.transition = RouteTransition::slideUp;
    options.durationMs = 500;
    Nav::to(new StockAiPageAndroid(), StockGoodsListPage::kNavigatorId, options);
}
