#pragma once
// The cart a goods pane feeds. The retail cart is the default; another till
// (the table cart) hands its pane its own add and lines, so nothing global is
// set while its screen exists. Each cart adds its own copy.

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "models/goods_model.h"

class GoodsPaneCart
{
public:
    using Adder = std::function<QCoro::Task<bool>(GoodsBean goods)>;
    // The goods already in the cart, as its lines to settle.
    using Lines = std::function<std::vector<GoodsBean>()>;

    // Into the retail cart; false when nothing was added (weight not given).
    static QCoro::Task<bool> addToRetail(GoodsBean goods);
    // The given adder, or the retail cart's when none is given.
    static Adder orRetail(Adder adder);
};
