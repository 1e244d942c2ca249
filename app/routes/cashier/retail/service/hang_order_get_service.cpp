/*
 * Turns a parked order back into lines of the retail cart. getOrder first has unreadableLine look
 * for damaged figures, then rebuildLines makes nested lines from the flat stored list through
 * goodsOf, and the cart takes the batch whole or refuses it. The parked copy is deleted only once
 * the cart holds the lines, or when the order has no lines at all. The member log-in comes last,
 * because the cart does not re-price while it is empty.
 */
#include "routes/cashier/retail/service/hang_order_get_service.h"

#include <QString>

#include <cmath>
#include <optional>

#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/common/service/hang_order_service.h"
#include "utils/log_util.h"
#include "models/amount.h"
#include "models/goods_model.h"
#include "models/json_mapping.h"

namespace {

// The reals of a stored line that become amounts; the store keeps them as
// they were written, so a damaged one may be NaN or infinite.
bool storedAmountsReadable(const HangOrderGoodsInfo& stored)
{
    // An absent value passes; only a present NaN or infinity fails. These are the fields goodsOf
    // hands to amountField, so a new amount there needs a place in this list too.
    for (const JReal& value : {stored.commoditySalesPrice, stored.commodityBuyingPrice, stored.commodityNumber,
                               stored.originalPrice, stored.memberPrice, stored.fold})
        if (value && !std::isfinite(*value)) return false;
    return true;
}

// The stored main line that rebuildLines hangs the add-on line under; none when no main line lists it.
const HangOrderGoodsInfo* storedMainOf(const std::vector<HangOrderGoodsInfo>& stored, const HangOrderGoodsInfo& addOn)
{
    // Compares add-ons with relation items as rebuildLines does, so that both agree on which
    // add-ons are restored. The first main line listing the add-on gives the name.
    for (const HangOrderGoodsInfo& record : stored) {
        if (record.commodityExtraType != GoodsLineKind::main) continue;
        const auto items = GoodsCommonHandler::recoveryChargingRelationData(record.sunId);
        if (!items) continue;
        for (const ChargingRelationItem& item : *items)
            if (item.addMaterialId == addOn.addMaterialId) return &record;
    }
    return nullptr;
}

}  // namespace

std::optional<QString> HangOrderGetService::unreadableLine(const std::vector<HangOrderGoodsInfo>& stored)
{
    for (const HangOrderGoodsInfo& record : stored) {
        if (storedAmountsReadable(record)) continue;
        // Lines that rebuildLines leaves out are never read.
        const HangOrderGoodsInfo* named = record.commodityExtraType == GoodsLineKind::main ? &record
                                          : record.commodityExtraType == GoodsLineKind::addOn
                                              ? storedMainOf(stored, record)
                                              : nullptr;
        // A damaged line that will not be restored does not end the search, since a later one may
        // still have to refuse the order.
        if (named) return GoodsCommonHandler::lineRefusal(named->commodityName);
    }
    return std::nullopt;
}

GoodsBean HangOrderGetService::goodsOf(const HangOrderGoodsInfo& stored)
{
    GoodsBean line;
    bool readable = false;
    // An absent id and text that is no whole number both end as 0: "12" gives 12, while "12a"
    // leaves readable false.
    const qlonglong id = QString::fromStdString(stored.commodityId.value_or("")).toLongLong(&readable);
    line.id = readable ? id : 0;
    line.name = stored.commodityName;
    line.buyPrice = amountField(stored.commodityBuyingPrice);
    line.number = amountField(stored.commodityNumber);
    line.type = stored.commodityType;
    line.spec = stored.commoditySpecifications;
    line.unit = stored.commodityUnit;
    line.barcode = stored.barCode;
    line.resUrl = stored.commodityImageUrl;
    line.isNoCode = stored.isNoCode;
    line.originalSellPrice = amountField(stored.originalPrice);
    line.sellPrice = amountField(stored.commoditySalesPrice);
    line.memberPrice = amountField(stored.memberPrice);
    line.discountType = stored.discountType;
    line.isPriceEdit = stored.isPriceEdit;
    line.commission = stored.commission;
    line.style = stored.style;
    line.remark = stored.note;
    if (stored.tastes) line.tastes = TasteHandler::getTasteIds(QString::fromStdString(*stored.tastes));
    line.parentId = stored.parentId;
    line.childId = stored.childId;
    line.activityId = stored.activityId;
    line.foldUpFold = stored.foldUpFold;
    line.fold = amountField(stored.fold);
    line.commodityExtraType = stored.commodityExtraType;
    // The relation items are recovered from sunId; rebuildLines needs them to find the line's
    // add-ons.
    line.chargingRelationItems = GoodsCommonHandler::recoveryChargingRelationData(stored.sunId);
    line.addMaterialId = stored.addMaterialId;
    return line;
}

std::vector<GoodsBean> HangOrderGetService::rebuildLines(const std::vector<HangOrderGoodsInfo>& stored)
{
    // Only the lines kept are read (unreadableLine checks the same ones).
    std::vector<GoodsBean> mains;
    // Pointers into the caller's list; an add-on is converted only when a main line lists it.
    std::vector<const HangOrderGoodsInfo*> addOns;
    for (const HangOrderGoodsInfo& record : stored) {
        if (record.commodityExtraType == GoodsLineKind::main)
            mains.push_back(goodsOf(record));
        else if (record.commodityExtraType == GoodsLineKind::addOn)
            addOns.push_back(&record);
    }
    // Without add-on records chargings stays as goodsOf left it, whereas below each main line gets
    // a list, if only an empty one.
    if (addOns.empty()) return mains;
    for (GoodsBean& main : mains) {
        std::vector<GoodsBean> chargings;
        if (main.chargingRelationItems) {
            // The relation items set the order: items A, B with records stored as B, A give A, B.
            // An add-on listed by two main lines is copied to both.
            for (const ChargingRelationItem& item : *main.chargingRelationItems) {
                for (const HangOrderGoodsInfo* addOn : addOns)
                    if (addOn->addMaterialId == item.addMaterialId) chargings.push_back(goodsOf(*addOn));
            }
        }
        main.chargings = std::move(chargings);
    }
    return mains;
}

QCoro::Task<bool> HangOrderGetService::getOrder(HangOrderInfo order)
{
    MLog::d(QStringLiteral("picked-up order: ") + QString::fromStdString(JsonText::dump(order.toJson())));
    const QString orderId = QString::fromStdString(order.orderId.value_or(""));
    auto* cart = Di::find<ShopCartForRetailController>();
    if (!order.detail || order.detail->empty() || !cart) {
        // An order without lines has nothing to restore and is removed; without a cart it stays in
        // the store.
        if (cart) HangOrderService().deleteOrderById(orderId);
        co_return false;
    }

    // A refused line keeps the parked order as it is stored; so does one that
    // cannot be read, refused as adding refuses a line.
    if (const std::optional<QString> refusal = unreadableLine(*order.detail)) {
        MLog::d(QStringLiteral("picked-up order: unreadable line ") + *refusal);
        ToastMan::show(*refusal);
        co_return false;
    }
    // addBatch has shown its own message when it refuses; leaving here keeps the number plate, the
    // guide and the parked order untouched.
    if (!cart->addBatch(rebuildLines(*order.detail))) co_return false;
    cart->numberPlate.set(QString::fromStdString(order.numberCard.value_or("")));
    if (order.waiterId) {
        ShopSaleManBean guide;
        guide.id = order.waiterId;
        guide.assistantStaff = order.waiterName;
        guide.isSelect = false;
        cart->shoppingGuide = guide;
    }
    // The sale stands in the cart: only now may the parked copy go.
    HangOrderService().deleteOrderById(orderId);

    const QString phone = QString::fromStdString(order.memberPhone.value_or(""));
    if (!phone.isEmpty()) {
        // The outcome of the log-in is not looked at: true tells that the sale is back in the
        // cart, not that the member is logged in.
        if (auto* member = Di::find<MemberController>()) member->login(phone);
    }
    co_return true;
}
