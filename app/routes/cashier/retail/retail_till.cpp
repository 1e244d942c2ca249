/*
 * Answers the rest of the till's questions about the retail cart. The functions look the cart up
 * in the container on each use and give an empty result, zero or false when there is none, so
 * callers need no pointer to it.
 */
#include "routes/cashier/retail/retail_till.h"

#include "enums/common_enum.h"
#include "enums/settle_enum.h"
#include "framework/dependency_container.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/settlement/handler/sale_completion.h"

#include <QString>

bool RetailTill::cartHoldsGoods()
{
    const auto* cart = Di::find<ShopCartForRetailController>();
    return cart && !cart->isEmpty();
}

std::vector<GoodsBean> RetailTill::cartLines()
{
    const auto* cart = Di::find<ShopCartForRetailController>();
    return cart ? cart->goodsLines().toVector() : std::vector<GoodsBean>();
}

QCoro::Task<bool> RetailTill::addToCart(GoodsBean goods)
{
    auto* cart = Di::find<ShopCartForRetailController>();
    if (!cart) co_return false;
    co_return co_await cart->add(std::move(goods));
}

Amount RetailTill::cartPaidAmount()
{
    const auto* cart = Di::find<ShopCartForRetailController>();
    return cart ? cart->getPaidAmount() : Amount();
}

void RetailTill::addSaleSteps(SaleSteps& steps)
{
    // The cart is looked up when the step runs, so the one registered at the end of the sale is
    // emptied.
    steps.add(SaleStage::cart, QStringLiteral("retail cart"), [](const PaidSale& sale) {
        const bool retailSale = sale.orderType == OrderType::cashier && sale.industryMode == IndustryMode::retail;
        // A return by goods counts whatever the sale's industry mode.
        const bool returnByGoods = sale.refund && sale.orderType == OrderType::refundByGoods;
        if (!retailSale && !returnByGoods) return;
        if (auto* cart = Di::find<ShopCartForRetailController>()) cart->clean();
    });
}
