#include "routes/cashier/retail/service/hang_order_get_service.h"

#include <QString>

#include <optional>

#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/common/service/hang_order_service.h"
#include "utils/log_util.h"
#include "models/amount.h"
#include "models/goods_model.h"
#include "models/json_mapping.h"

GoodsBean HangOrderGetService::goodsOf(const HangOrderGoodsInfo& stored)
{
    GoodsBean line;
    bool readable = false;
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
    line.chargingRelationItems = GoodsCommonHandler::recoveryChargingRelationData(stored.sunId);
    line.addMaterialId = stored.addMaterialId;
    return line;
}

std::vector<GoodsBean> HangOrderGetService::rebuildLines(const std::vector<HangOrderGoodsInfo>& stored)
{
    std::vector<GoodsBean> mains;
    std::vector<GoodsBean> addOns;
    for (const HangOrderGoodsInfo& record : stored) {
        GoodsBean line = goodsOf(record);
        if (line.commodityExtraType == GoodsLineKind::main)
            mains.push_back(std::move(line));
        else if (line.commodityExtraType == GoodsLineKind::addOn)
            addOns.push_back(std::move(line));
    }
    if (addOns.empty()) return mains;
    for (GoodsBean& main : mains) {
        std::vector<GoodsBean> chargings;
        if (main.chargingRelationItems) {
            for (const ChargingRelationItem& item : *main.chargingRelationItems) {
                for (const GoodsBean& addOn : addOns)
                    if (addOn.addMaterialId == item.addMaterialId) chargings.push_back(addOn);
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
        if (cart) HangOrderService().deleteOrderById(orderId);
        co_return false;
    }

    // A refused line keeps the parked order as it is stored.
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
        if (auto* member = Di::find<MemberController>()) member->login(phone);
    }
    co_return true;
}
