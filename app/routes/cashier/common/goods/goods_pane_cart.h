#pragma once
// The cart a goods pane feeds, chosen by the id of the pane's page stack:
// 7005 the table cart, any other the retail cart. Each cart adds its own copy.

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "models/goods_model.h"

class GoodsPaneCart
{
public:
    using Adder = std::function<QCoro::Task<bool>(GoodsBean goods)>;

    // False when nothing was added (no cart registered, weight not given).
    static QCoro::Task<bool> add(int navigatorId, GoodsBean goods);
    // The table cart's add and its goods to settle, set by the table cart page
    // while it exists.
    static Adder& tableCartAdd();
    static std::function<std::vector<GoodsBean>()>& tableCartLines();
};
