/*
 * Parks a retail cart in two local boxes and reads, counts and deletes parked orders there. A cart
 * line becomes a goods record through goodsEntityOf, and goodsInfoOf turns that record back into
 * the form handed to callers. The order record holds the keys of its goods records in detailIds,
 * the only link followed when an order is read or deleted. Parking and deleting each change both
 * boxes inside one transaction, so that this link and the records stay in step.
 */
#include "routes/common/service/hang_order_service.h"

#include "enums/desk_order_codes.h"

#include <QDateTime>

#include "common/global.h"
#include "models/amount.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/goods_line_text.h"
#include "utils/log_util.h"
#include "utils/uid_generator.h"

namespace {

std::optional<QString> toQString(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

std::optional<std::string> toStdString(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return text->toStdString();
}

// The stored parked line keeps reals, as it always has.
HangOrderGoodsInfo goodsInfoOf(const HangOrderGoodsEntity& goods)
{
    // Counterpart of goodsEntityOf for the way out. Fields are copied one by one, so a new field
    // of the record must be added in both functions or it is lost between parking and reading.
    HangOrderGoodsInfo info;
    info.orderId = toStdString(goods.orderId);
    info.commodityId = toStdString(goods.commodityId);
    info.commodityName = toStdString(goods.commodityName);
    info.commoditySalesPrice = goods.commoditySalesPrice;
    info.commodityBuyingPrice = goods.commodityBuyingPrice;
    info.commodityNumber = goods.commodityNumber;
    info.commodityType = goods.commodityType;
    info.commoditySpecifications = toStdString(goods.commoditySpecifications);
    info.commodityUnit = toStdString(goods.commodityUnit);
    info.barCode = toStdString(goods.barCode);
    info.commodityImageUrl = toStdString(goods.commodityImageUrl);
    info.isNoCode = goods.isNoCode;
    info.originalPrice = goods.originalPrice;
    info.memberPrice = goods.memberPrice;
    info.discountType = goods.discountType;
    info.isPriceEdit = goods.isPriceEdit;
    info.commission = goods.commission;
    info.style = goods.style;
    info.salesmanId = goods.salesmanId;
    info.salesman = toStdString(goods.salesman);
    info.note = toStdString(goods.note);
    info.tastes = toStdString(goods.tastes);
    info.parentId = goods.parentId;
    info.childId = goods.childId;
    info.activityName = toStdString(goods.activityName);
    info.activityId = goods.activityId;
    info.foldUpFold = goods.foldUpFold;
    info.fold = goods.fold;
    info.commodityExtraType = goods.commodityExtraType;
    info.updateType = goods.updateType;
    info.sunId = toStdString(goods.sunId);
    info.addMaterialId = toStdString(goods.addMaterialId);
    return info;
}

}  // namespace

HangOrderService::HangOrderService()
    : hangOrderBox(DataBaseManager::getInstance().hangOrderBox()),
      hangOrderGoodsBox(DataBaseManager::getInstance().hangOrderGoodsBox())
{
}

HangOrderGoodsEntity HangOrderService::goodsEntityOf(const GoodsBean& line, const QString& orderId)
{
    HangOrderGoodsEntity goods;
    goods.orderId = orderId;
    // The id is stored as text, and a line without an id leaves the field unset instead of storing
    // "0".
    if (line.id) goods.commodityId = QString::number(*line.id);
    goods.commodityName = toQString(line.name);
    goods.commoditySalesPrice = realField(line.sellPrice);
    goods.commodityBuyingPrice = realField(line.buyPrice);
    goods.commodityNumber = realField(line.number);
    goods.commodityType = line.type;
    goods.commoditySpecifications = toQString(line.spec);
    goods.commodityUnit = toQString(line.unit);
    goods.barCode = toQString(line.barcode);
    goods.commodityImageUrl = toQString(line.resUrl);
    goods.isNoCode = line.isNoCode;
    goods.originalPrice = realField(line.originalSellPrice);
    goods.memberPrice = realField(line.memberPrice);
    goods.discountType = line.discountType;
    goods.isPriceEdit = line.isPriceEdit;
    goods.commission = line.commission;
    goods.style = line.style;
    // salesmanId and salesman stay empty: the order keeps its guide itself.
    goods.note = toQString(line.remark);
    // The record holds lists as text: tastes 3 and 7 are kept as "3,7", and the add-on relations
    // further down go into sunId as JSON. A line without any leaves the field empty.
    goods.tastes = toQString(GoodsLineText::tasteIds(line.tastes));
    goods.parentId = line.parentId;
    goods.childId = line.childId;
    goods.activityName = toQString(line.activityName);
    goods.activityId = line.activityId;
    goods.foldUpFold = line.foldUpFold;
    goods.fold = realField(line.fold);
    goods.commodityExtraType = line.commodityExtraType;
    // Set to a constant for every parked line; nothing is taken over from the cart line here.
    goods.updateType = DishUpdateType::asMade;
    goods.sunId = toQString(GoodsLineText::relationItems(line.chargingRelationItems));
    goods.addMaterialId = toQString(line.addMaterialId);
    return goods;
}

// Nothing is awaited in the body, so the writes run in one go without handing control back to the
// event loop in between. The cart is taken by value and belongs to the coroutine.
QCoro::Task<void> HangOrderService::hangOrder(HangOrderCart cart)
{
    if (cart.settleGoods.empty()) co_return;

    auto order = std::make_shared<HangOrderEntity>();
    order->orderId = UidGenerator::instance().generateUid();
    // ordersOf filters by this field, so it decides under which user the order is found, counted
    // and deleted later.
    order->cashierId = Global::getUserId();
    order->createTime = QDateTime::currentMSecsSinceEpoch();
    // Without a shopping guide both waiter fields stay empty.
    if (cart.saleMan) {
        order->waiterId = cart.saleMan->id;
        order->waiterName = toQString(cart.saleMan->assistantStaff);
    }
    order->numberCard = cart.numberPlate;
    if (const MemberInfoBean* member = cart.member.loggedInMember()) order->memberPhone = toQString(member->phone);

    // One transaction: a failure on any line or on the order itself leaves
    // neither goods records without an order nor an order without its lines.
    QString error;
    const bool kept = DataBaseManager::getInstance().transaction(
        [&] {
            std::vector<int64_t> keys;
            // The goods go in first because each addNow returns the key that the order needs.
            // Three lines give three keys in line order, and detailIds must be filled before the
            // order itself is added.
            keys.reserve(cart.settleGoods.size());
            for (const GoodsBean& line : cart.settleGoods)
                keys.push_back(hangOrderGoodsBox.addNow(
                    std::make_shared<HangOrderGoodsEntity>(goodsEntityOf(line, *order->orderId))));
            order->detailIds = std::move(keys);
            hangOrderBox.addNow(order);
            return true;
        },
        &error);
    // The failed result becomes an exception so that whoever awaits the call learns that the cart
    // is not parked; deleteOrder, by contrast, only logs.
    if (!kept) throw BoxWriteError("the order could not be parked: " + error.toStdString());
}

// Shared filter of reading, counting and deleting by user. It compares optionals, so an empty
// userId matches just the orders whose cashierId is empty, not all orders. The sequence of the box
// is kept.
std::vector<std::shared_ptr<HangOrderEntity>> HangOrderService::ordersOf(std::optional<int64_t> userId) const
{
    std::vector<std::shared_ptr<HangOrderEntity>> orders;
    for (auto& order : hangOrderBox.values())
        if (order->cashierId == userId) orders.push_back(std::move(order));
    return orders;
}

std::vector<HangOrderInfo> HangOrderService::queryOrdersByUserId(std::optional<int64_t> userId) const
{
    std::vector<HangOrderInfo> result;
    for (const auto& order : ordersOf(userId)) {
        HangOrderInfo info;
        info.orderId = toStdString(order->orderId);
        info.cashierId = order->cashierId;
        info.createTime = order->createTime;
        info.waiterId = order->waiterId;
        info.waiterName = toStdString(order->waiterName);
        info.numberCard = toStdString(order->numberCard);
        info.memberPhone = toStdString(order->memberPhone);
        // Set to an empty list up front: the loop below dereferences it, and an order whose goods
        // records are all gone is still returned, with no lines.
        info.detail = std::vector<HangOrderGoodsInfo>{};
        for (const int64_t key : order->detailIds.value_or(std::vector<int64_t>{}))
            if (const auto goods = hangOrderGoodsBox.get(key)) info.detail->push_back(goodsInfoOf(*goods));
        result.push_back(std::move(info));
    }
    return result;
}

int HangOrderService::getHangOrderCountWithCurrentUser() const
{
    // Counts orders and not their lines; the box is walked anew on each call, so the number is
    // current.
    return static_cast<int>(ordersOf(Global::getUserId()).size());
}

void HangOrderService::deleteOrder(const HangOrderEntity& order)
{
    // The keys are copied out before the transaction starts, so the removals work from their own
    // values and not from the order record.
    const std::optional<int64_t> orderKey = order.key();
    const std::vector<int64_t> goodsKeys = order.detailIds.value_or(std::vector<int64_t>{});
    QString error;
    const bool kept = DataBaseManager::getInstance().transaction(
        [&] {
            hangOrderGoodsBox.removeAllNow(goodsKeys);
            // An order without a key has no record to remove, so only its goods records go.
            if (orderKey) hangOrderBox.removeNow(*orderKey);
            return true;
        },
        &error);
    // The failure ends here, so callers cannot tell it from success and deleteOrderByUserId goes
    // on with the next order.
    if (!kept) MLog::d(QStringLiteral("删除挂单失败 》》》") + error);
}

void HangOrderService::deleteOrderById(const QString& orderId)
{
    if (orderId.isEmpty()) return;
    for (const auto& order : hangOrderBox.values()) {
        if (order->orderId == orderId) {
            // Returns right after the first match, so a second order with the same id would stay
            // and the loop does not go on after the box has changed.
            deleteOrder(*order);
            return;
        }
    }
}

void HangOrderService::deleteOrderByUserId(std::optional<int64_t> userId)
{
    MLog::d("删除指定收银员的全部挂单数据 》》》");
    // This is a separate list of shared pointers, so the orders stay alive and the loop below is
    // undisturbed while records leave the box.
    const auto orders = ordersOf(userId);
    if (orders.empty()) {
        MLog::d("删除指定收银员的全部挂单数据 》》》没有挂单数据");
        return;
    }
    // Each order has a transaction of its own: if the second of three fails, the first stays
    // deleted and the third is still tried.
    for (const auto& order : orders) deleteOrder(*order);
    MLog::d("删除指定收银员的全部挂单数据 》》》删除完成");
}
