#include "routes/cashier/common/goods/goods_pane_cart.h"

#include "routes/cashier/common/goods/goods_list_controller.h"
#include "routes/cashier/retail/retail_till.h"

GoodsPaneCart::Adder& GoodsPaneCart::tableCartAdd()
{
    static Adder adder;
    return adder;
}

std::function<std::vector<GoodsBean>()>& GoodsPaneCart::tableCartLines()
{
    static std::function<std::vector<GoodsBean>()> lines;
    return lines;
}

QCoro::Task<bool> GoodsPaneCart::add(int navigatorId, GoodsBean goods)
{
    if (navigatorId == GoodsListController::kTableCartNavigatorId) {
        const Adder adder = tableCartAdd();
        if (!adder) co_return false;
        co_return co_await adder(std::move(goods));
    }
    co_return co_await RetailTill::addToCart(std::move(goods));
}
