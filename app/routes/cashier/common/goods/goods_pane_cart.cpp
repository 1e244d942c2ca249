#include "routes/cashier/common/goods/goods_pane_cart.h"

#include "framework/dependency_container.h"
#include "routes/cashier/common/goods/goods_list_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"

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
    ShopCartForRetailController* cart = Di::find<ShopCartForRetailController>();
    if (!cart) co_return false;
    co_return co_await cart->add(std::move(goods));
}
