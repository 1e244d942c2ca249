#pragma once
// Picks a parked (hung) order up: rebuilds its sale in the retail cart (lines
// with their add-on lines, shopping guide, number plate), only then removes
// the order from the station's store, and logs its member in, whose prices
// then re-price the lines. A failure while rebuilding leaves the parked order
// in the store.

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "models/goods_model.h"

class HangOrderGetService
{
public:
    HangOrderGetService() = default;

    // Fills the registered retail cart from the order; false when the order
    // held no goods lines (nothing restored; the order is removed all the
    // same) or a line that adding refuses or that cannot be read (nothing
    // restored, told by a toast naming the line; the order stays parked).
    QCoro::Task<bool> getOrder(HangOrderInfo order);

    // The refusal of the first line to restore whose stored price, quantity or
    // other amount is no number (NaN or infinite, a damaged store), named as
    // adding names a line: a main line by its name, an add-on line by its
    // main line's. None when every such line can be read.
    static std::optional<QString> unreadableLine(const std::vector<HangOrderGoodsInfo>& stored);
    // One stored goods line as a fresh cart line; its amounts must be readable
    // (unreadableLine).
    static GoodsBean goodsOf(const HangOrderGoodsInfo& stored);
    // The main lines of the stored lines, each holding its add-on lines in the
    // order of its relation items; lines of another kind are dropped.
    static std::vector<GoodsBean> rebuildLines(const std::vector<HangOrderGoodsInfo>& stored);
};
