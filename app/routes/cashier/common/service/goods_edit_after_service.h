#pragma once
// Applies a goods line edited on the goods information page to the retail
// cart: a line whose specification changed (or goods new to the cart) replaces
// its old line; otherwise the edited values go into the line being edited.

#include <qcoro/qcorotask.h>

#include "models/goods_model.h"

class ShopCartForRetailController;

class GoodsEditAfterService
{
public:
    static QCoro::Task<> doEditAfter(ShopCartForRetailController& cart, GoodsBean edited);
};
