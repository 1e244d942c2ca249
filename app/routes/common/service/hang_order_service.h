#pragma once
// Parked (hung) retail orders of the station: one order record in
// "hang_order_box" plus one goods record per line in "hang_order_goods_box",
// found through the order's detailIds. Any number of services may exist at
// once; they all work on the same two boxes.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "models/goods_model.h"
#include "models/shop_model.h"
#include "routes/common/database/box.h"
#include "routes/common/database/hang_order_entity.h"
#include "routes/common/database/hang_order_goods_entity.h"
#include "routes/common/service/till_member_state.h"

// What the retail checkout parks: its lines for settlement (every cart line in
// cart order, then the add-on lines of each), its shopping guide, its number
// plate and the member state of the till.
struct HangOrderCart
{
    std::vector<GoodsBean> settleGoods;
    std::optional<ShopSaleManBean> saleMan;
    QString numberPlate;
    TillMemberState member;
};

class HangOrderService
{
public:
    // Binds the two open boxes; throws BoxStoreError before they are open.
    HangOrderService();

    // Parks the cart as one transaction across both boxes: the goods records
    // in line order, then the order record. An empty cart writes nothing. When
    // a write fails nothing of the order stays and the call fails with
    // BoxWriteError.
    QCoro::Task<void> hangOrder(HangOrderCart cart);

    // The user's parked orders in the order they were parked, each with the
    // lines whose records still exist.
    std::vector<HangOrderInfo> queryOrdersByUserId(std::optional<int64_t> userId) const;

    // Parked orders of the logged-in user (Global::getUserId); while no user id
    // is stored, the orders without a cashier.
    int getHangOrderCountWithCurrentUser() const;

    // Deletes the first parked order with this id and its goods records; the
    // empty text or an unknown id changes nothing. Nothing to wait for: a
    // failed write is logged and leaves the order as it was.
    void deleteOrderById(const QString& orderId);

    // Deletes every parked order of the user with its goods records.
    void deleteOrderByUserId(std::optional<int64_t> userId);

    // The stored form of one cart line of the order `orderId`.
    static HangOrderGoodsEntity goodsEntityOf(const GoodsBean& line, const QString& orderId);

    Box<HangOrderEntity>& hangOrderBox;
    Box<HangOrderGoodsEntity>& hangOrderGoodsBox;

private:
    std::vector<std::shared_ptr<HangOrderEntity>> ordersOf(std::optional<int64_t> userId) const;
    // Removes the order and its goods records in one transaction.
    void deleteOrder(const HangOrderEntity& order);
};
