#pragma once
// What the rest of the program asks of the retail till's cart. The retail
// checkout page creates and registers the cart (none before the page was first
// shown, none after its session ended); only the retail area finds it, every
// other area asks here or is handed the cart.

#include <qcoro/qcorotask.h>

#include <vector>

#include "models/amount.h"
#include "models/goods_model.h"

class SaleSteps;

namespace RetailTill {

// True while the retail cart holds goods.
bool cartHoldsGoods();
// The retail cart's main lines, newest first; none without a cart.
std::vector<GoodsBean> cartLines();
// Adds goods to the retail cart as a tap of the goods pane does; false when
// nothing was added (no cart, weight not given, goods that cannot be sold).
QCoro::Task<bool> addToCart(GoodsBean goods);
// The amount the retail cart's lines come to (a member's points deduction is
// limited by it); zero without a cart.
Amount cartPaidAmount();
// Adds the retail cart's end-of-sale step: a retail sale, and a return by goods
// (scanned into the retail cart), empty it.
void addSaleSteps(SaleSteps& steps);

}  // namespace RetailTill
