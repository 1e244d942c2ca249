/*
 * Keeps a table's batch list and its flat cart in step. A dish holds no batch index: it belongs to
 * the batch whose isDelete equals its orderStatus, compared through deskStateOf. Adding and
 * loading write both sides, the key queries work the grouping out from the cart at each call, and
 * snapshot joins the two into records again.
 */
#include "routes/cashier/restaurant/cart/desk_table_cart.h"

std::optional<std::size_t> DeskTableCart::batchOf(const std::optional<int64_t>& state) const
{
    // An absent state counts as not sent on both sides of the comparison, so a dish without
    // orderStatus still finds the unsent batch.
    const int64_t wanted = deskStateOf(state);
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (deskStateOf(batches[i].isDelete) == wanted) return i;
    return std::nullopt;
}

std::vector<std::vector<CartLineKey>> DeskTableCart::keysByBatch() const
{
    std::vector<std::vector<CartLineKey>> keys(batches.size());
    // The cart lists its lines newest first: walked backwards, oldest first.
    const ShopCart::Lines lines = m_dishes.lines();
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::optional<std::size_t> batch = batchOf(lines[i].orderStatus);
        // A dish whose state has no batch is passed over, so the lists together can hold fewer
        // keys than the cart has lines.
        if (batch) keys[*batch].push_back(*m_dishes.keyAt(i));
    }
    return keys;
}

std::vector<CartLineKey> DeskTableCart::keysOf(std::size_t batch) const
{
    std::vector<CartLineKey> keys;
    // An index past the end gives an empty list instead of a read outside batches.
    if (batch >= batches.size()) return keys;
    const int64_t state = deskStateOf(batches[batch].isDelete);
    const ShopCart::Lines lines = m_dishes.lines();
    for (std::size_t i = lines.size(); i-- > 0;)
        if (deskStateOf(lines[i].orderStatus) == state) keys.push_back(*m_dishes.keyAt(i));
    return keys;
}

std::optional<CartLineKey> DeskTableCart::findDish(const std::optional<int64_t>& state,
                                                   const std::optional<std::string>& localId) const
{
    if (!localId || !batchOf(state)) return std::nullopt;
    const int64_t wanted = deskStateOf(state);
    const ShopCart::Lines lines = m_dishes.lines();
    for (std::size_t i = lines.size(); i-- > 0;)
        if (deskStateOf(lines[i].orderStatus) == wanted && lines[i].addMaterialId == localId) return m_dishes.keyAt(i);
    return std::nullopt;
}

CartLineKey DeskTableCart::addDish(GoodsBean dish)
{
    // The batch has to exist for the dish's state, or keysByBatch and snapshot would pass the dish
    // over.
    if (!batchOf(dish.orderStatus)) {
        DeskBatch batch;
        batch.isDelete = deskStateOf(dish.orderStatus);
        batches.push_back(batch);
    }
    return m_dishes.insertFront(std::move(dish));
}

void DeskTableCart::setBatches(const std::vector<DeskOrderType>& loaded)
{
    m_dishes.clear();
    batches.clear();
    for (const DeskOrderType& batch : loaded) {
        // Loaded batches come one per state; a second one of a state joins the first.
        if (!batchOf(batch.isDelete)) {
            DeskBatch info;
            info.id = batch.id;
            info.createTime = batch.createTime;
            info.number = batch.number;
            info.isDelete = deskStateOf(batch.isDelete);
            batches.push_back(info);
        }
        // One at a time, oldest first: the cart keeps the newest in front.
        for (GoodsBean dish : batch.goodsBeanList) {
            // The batch's state replaces whatever the loaded dish carried, since orderStatus alone
            // decides where it is grouped.
            dish.orderStatus = deskStateOf(batch.isDelete);
            m_dishes.insertFront(std::move(dish));
        }
    }
}

void DeskTableCart::clearDishes()
{
    m_dishes.clear();
    batches.clear();
}

DeskModel DeskTableCart::snapshot() const
{
    DeskModel copy = desk;
    copy.orderTypeList.clear();
    // keysByBatch returns one list per batch in the order of batches, so i indexes both.
    const std::vector<std::vector<CartLineKey>> keys = keysByBatch();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        DeskOrderType batch;
        batch.id = batches[i].id;
        batch.createTime = batches[i].createTime;
        batch.number = batches[i].number;
        batch.isDelete = batches[i].isDelete;
        batch.isSelectAll = batches[i].isSelectAll;
        batch.isOpen = batches[i].isExpand;
        batch.goodsBeanList.reserve(keys[i].size());
        for (const CartLineKey key : keys[i]) batch.goodsBeanList.push_back(*m_dishes.line(key));
        copy.orderTypeList.push_back(std::move(batch));
    }
    return copy;
}
