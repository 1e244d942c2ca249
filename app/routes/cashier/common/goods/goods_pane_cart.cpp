/*
 * Falls back to RetailTill::addToCart when a pane hands over an empty adder, and otherwise returns
 * the given adder.
 */
#include "routes/cashier/common/goods/goods_pane_cart.h"

#include "routes/cashier/retail/retail_till.h"

QCoro::Task<bool> GoodsPaneCart::addToRetail(GoodsBean goods)
{
    co_return co_await RetailTill::addToCart(std::move(goods));
}

GoodsPaneCart::Adder GoodsPaneCart::orRetail(Adder adder)
{
    if (adder) return adder;
    return [](GoodsBean goods) { return addToRetail(std::move(goods)); };
}
