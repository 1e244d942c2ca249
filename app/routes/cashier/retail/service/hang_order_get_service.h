#pragma once
// Picks a parked (hung) order up: rebuilds its sale in the retail cart (lines
// with their add-on lines, shopping guide, number plate), only then removes
// the order from the station's store, and logs its member in, whose prices
// then re-price the lines. A failure while rebuilding leaves the parked order
// in the store.

#include <qcoro/qcorotask.h>

#include <vector>

#include "models/cashier_desk_model.h"
#include "models/goods_model.h"

class HangOrderGetService
{
public:
    HangOrderGetService() = default;

    // Fills the registered retail cart from the order; false when the order
    // held no goods lines (nothing restored; the order is removed all the
    // same) or a line that adding refuses (nothing restored, told by a toast
    // naming the line; the order stays parked).
    QCoro::Task<bool> getOrder(HangOrderInfo order);

    // One stored goods line as a fresh cart line.
    static GoodsBean goodsOf(const HangOrderGoodsInfo& stored);
    // The main lines of the stored lines, each holding its add-on lines in the
    // order of its relation items; lines of another kind are dropped.
    static std::vector<GoodsBean> rebuildLines(const std::vector<HangOrderGoodsInfo>& stored);
};
