#pragma once
// One table of the open order: the table record, its dish batches and its
// dishes. The dishes are the table's own cart (ShopCart, one key per dish
// while it is there, changes named line by line); a dish belongs to the
// batch of its state (orderStatus, DeskDishState; none reads as not sent),
// and a table holds at most one batch per state, in the order the batches
// came. Returned dishes (DishUpdateType::returned) stay in their batch.

#include <cstddef>
#include <optional>
#include <vector>

#include "enums/desk_order_codes.h"
#include "models/cashier_desk_model.h"
#include "models/desk_order_type.h"
#include "models/goods_model.h"
#include "routes/cashier/common/cart/shop_cart.h"

// The state a batch stands for; an absent state is not sent.
inline int64_t deskStateOf(const std::optional<int64_t>& state)
{
    return state.value_or(DeskDishState::notSent);
}

// One dish batch: the dishes of a table that share a state.
struct DeskBatch
{
    JInt id;          // the first stored pre-order merged into it; none for a batch made here
    JInt createTime;  // epoch milliseconds of that pre-order
    JText number;     // its order number
    JInt isDelete;    // the state: DeskDishState
    bool isSelectAll = false;
    bool isExpand = true;  // a batch shows expanded until it is collapsed
};

class DeskTableCart
{
public:
    explicit DeskTableCart(DeskModel desk) : desk(std::move(desk)) {}
    DeskTableCart(const DeskTableCart&) = delete;
    DeskTableCart& operator=(const DeskTableCart&) = delete;

    // The table record; its orderTypeList is not kept here (see snapshot()).
    DeskModel desk;
    std::vector<DeskBatch> batches;

    const ShopCart& dishes() const { return m_dishes; }
    ShopCart& dishes() { return m_dishes; }

    // The batch of this state; none when the table has none.
    std::optional<std::size_t> batchOf(const std::optional<int64_t>& state) const;
    // The keys of each batch's dishes, batch by batch, oldest dish first.
    std::vector<std::vector<CartLineKey>> keysByBatch() const;
    // The keys of one batch's dishes, oldest first.
    std::vector<CartLineKey> keysOf(std::size_t batch) const;
    // The first dish of this state with this local id.
    std::optional<CartLineKey> findDish(const std::optional<int64_t>& state,
                                        const std::optional<std::string>& localId) const;

    // Adds a dish to the batch of its state, which is made at the end when missing.
    CartLineKey addDish(GoodsBean dish);
    // Replaces every batch and dish (a load).
    void setBatches(const std::vector<DeskOrderType>& loaded);
    void clearDishes();

    // The table with its batches and dishes as records (copies, orderTypeList filled).
    DeskModel snapshot() const;

private:
    ShopCart m_dishes;
};
