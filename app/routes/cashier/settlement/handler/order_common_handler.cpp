/*
 * Turns order codes into translated texts and copies goods lines between the order, cart and
 * refund models. For a return, an order line becomes a GoodsBean, and that becomes a
 * RefundDetailsEntity when the refund request is built. The two steps must agree on the fields,
 * whose names differ between the models: totalPrice on an order line is originalSellPrice on a
 * cart line and totalPrice again on the refund line. Nothing is kept between calls, so the
 * functions can be called in any order.
 */
#include "routes/cashier/settlement/handler/order_common_handler.h"

#include "enums/order_codes.h"
#include "enums/pay_way_codes.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "models/amount.h"
#include "utils/safe_util.h"

#include <optional>

// Takes the text key from the PayWays table and replaces it for mobile payments, where the channel
// decides. A code without a row, or a row without a text, gives the empty string.
QString OrderCommonHandler::getPayWay(std::optional<int64_t> payWay, std::optional<int64_t> paySoft, bool isOrderSettle)
{
    const PayWayRow* row = PayWays::row(payWay);
    if (!row || !row->textKey) return QString();
    const char* key = row->textKey;
    if (row->code == PayWay::mobile) {
        // Without a channel the text depends on the caller. A channel other than WeChat or Alipay
        // keeps the general text of the table row.
        if (!paySoft)
            key = isOrderSettle ? "str_shoujizhifu" : "str_sjzfgr";
        else if (*paySoft == MobilePaySoft::weChat)
            key = "str_sjzfwx";
        else if (*paySoft == MobilePaySoft::alipay)
            key = "str_sjzfzfb";
    }
    return trKey(QLatin1String(key));
}

// Builds a refund line field by field. Prices and quantities pass through realField, while
// sumPrice is handed on as it is.
RefundDetailsEntity OrderInfoConvert::convertGoodsBean2RefundDetailsEntity(const GoodsBean& line)
{
    const bool noCode = line.isNoCode.value_or(false);
    RefundDetailsEntity entity;
    entity.unit = line.unit;
    entity.refundCount = realField(line.number);
    entity.buyingPrice = realField(line.buyPrice);
    // totalPrice takes the original price and price the selling price. The sum of the line travels
    // in sumPrice instead.
    entity.totalPrice = realField(line.originalSellPrice);
    entity.price = realField(line.sellPrice);
    entity.name = line.name;
    entity.specification = line.spec;
    // Goods without a code are sent with id 0 and an empty barcode, whatever the cart line holds.
    // A missing isNoCode counts as false.
    entity.commodityId = noCode ? std::optional<int64_t>(0) : line.id;
    entity.refundPrice = realField(line.refundPrice);
    entity.type = line.type;
    entity.barcode = noCode ? std::optional<std::string>(std::string()) : JText(line.barcode);
    entity.picPath = line.resUrl;
    // The member price if the line has one, otherwise the original price, so a line without a
    // member price does not report its selling price here.
    entity.discountPrice = realField(line.memberPrice ? line.memberPrice : line.originalSellPrice);
    entity.fold = realField(line.memberDiscount);
    entity.commodityType = line.commodityExtraType;
    // Packs the add-ons of the line into one JSON string. convertOrderInfoGoodsBean2GoodsBean
    // unpacks such a string again, so both helpers must keep the same format.
    entity.sunId = GoodsCommonHandler::generationRelationJsonString(line);
    entity.note = line.remark;
    entity.tastes = GoodsCommonHandler::getTasteIds(line.tastes);
    entity.commission = line.commission;
    entity.style = line.style;
    entity.addMaterialId = line.addMaterialId;
    entity.discountType = line.goodsDiscountType;
    entity.poolDeductionRate = line.poolDeductionRate;
    entity.sumPrice = line.sumPrice;
    return entity;
}

QString OrderCommonHandler::getOrderType(int64_t orderType)
{
    const char* key = OrderListTypes::textKey(orderType);
    return key ? trKey(QLatin1String(key)) : QString();
}

// An empty isPay equals neither 1 nor 0, so an unknown state shows no text rather than unpaid.
QString OrderCommonHandler::getOrderStatus(bool isRefundOrder, std::optional<int64_t> isPay)
{
    if (isPay == 1) return trKey(isRefundOrder ? QStringLiteral("str_yituikuan") : QStringLiteral("str_yifukuan"));
    if (isPay == 0) return trKey(isRefundOrder ? QStringLiteral("str_weituikuan") : QStringLiteral("str_weifukuan"));
    return QString();
}

QString OrderCommonHandler::getDiscountTypeString(std::optional<int64_t> discountType)
{
    // A missing type is read as 0, which has no case and gives the empty text like other unlisted
    // codes.
    switch (discountType.value_or(0)) {
    case 1: return trKey(QStringLiteral("str_cuxiaojia"));
    case 2: return trKey(QStringLiteral("str_huiyuanjia"));
    case 3: return trKey(QStringLiteral("str_yijia"));
    case 4: return trKey(QStringLiteral("str_zensong"));
    default: return QString();
    }
}

std::optional<QString> OrderCommonHandler::formatChargingRelationGoodsString(
    const std::optional<std::vector<OrderInfoGoodsBean>>& addOns)
{
    if (!addOns || addOns->empty()) return std::nullopt;
    // Ends each entry: the currency word, the closing bracket and two spaces that set off the next
    // add-on. The last entry keeps these spaces too.
    const QString yuan = trKey(QStringLiteral("str_yuan")) + QStringLiteral(")  ");
    QString text;
    for (const OrderInfoGoodsBean& addOn : *addOns) {
        // A returned quantity above zero switches both count and price to the refund fields.
        // Mixing the two sets would show an amount that belongs to neither the sale nor the
        // return.
        const bool returned = addOn.refundCount.value_or(0.0) > 0.0;
        const Amount count = GoodsCommonHandler::amountOf(returned ? addOn.refundCount : addOn.count);
        const Amount price = GoodsCommonHandler::amountOf(returned ? addOn.refundPrice : addOn.price);
        // The amount is price times count rounded to two decimals, so 2 pieces at 1.255 show 2.51.
        // The count is printed without decimals, but the product uses its full value.
        text += QString::fromStdString(addOn.name.value_or(std::string())) + QLatin1Char('x') + count.toFixed(0) +
                QStringLiteral(" (") + (price * count).rounded(2).toShortestText() + yuan;
    }
    return text;
}

// Makes the cart line that a return settlement works on. sumPrice is left unset here, and
// refundRefusal counts an unset one as zero.
GoodsBean OrderInfoConvert::convertOrderInfoGoodsBean2GoodsBean(const OrderInfoGoodsBean& line)
{
    GoodsBean goods;
    goods.id = line.commodityId;
    goods.name = line.name;
    goods.originalSellPrice = amountField(line.totalPrice);
    goods.sellPrice = amountField(line.price);
    // The average price becomes refundPrice, the unit price by which refundRefusal limits what the
    // line may give back.
    goods.refundPrice = amountField(line.averagePrice);
    goods.buyPrice = amountField(line.buyingPrice);
    goods.type = line.type;
    goods.unit = line.unit;
    goods.spec = line.specification;
    goods.barcode = line.barcode;
    goods.resUrl = line.picPath;
    goods.number = amountField(line.count);
    // A missing fold becomes 100, while a fold that is present is taken over even if it is 0.
    goods.memberDiscount = line.fold ? Amount::fromReal(*line.fold) : Amount(100);
    goods.commission = line.commission;
    goods.style = line.style;
    goods.remark = line.note;
    goods.tastes = GoodsCommonHandler::parserTaste(line.tastes);
    goods.commodityExtraType = line.commodityType;
    // Rebuilds the add-ons from the string in sunId, so that they travel with the cart line to the
    // refund request.
    goods.chargingRelationItems = GoodsCommonHandler::recoveryChargingRelationData(line.sunId);
    goods.addMaterialId = line.addMaterialId;
    goods.timesCardId = line.timesCardId;
    goods.goodsDiscountType = line.discountType;
    return goods;
}

// Flattens the nested answer into the order model the order pages use.
std::optional<OrderDetailBean> OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(const OrderDetailVO& vo)
{
    // The tests run from the outside in, so each pointer or optional is checked before it is
    // dereferenced. An empty line list counts as no order.
    if (!vo.orderDetail || !vo.orderDetail->orderBase || !vo.orderDetail->orderDetails ||
        vo.orderDetail->orderDetails->empty())
        return std::nullopt;
    const OrderDetailBaseVO& base = *vo.orderDetail->orderBase;
    OrderDetailBean order;
    order.orderNo = base.orderNo;
    order.createTime = base.createTime;
    // isPay arrives as text here. Text that cannot be read as a number gives an empty value, for
    // which getOrderStatus shows no text.
    order.isPay = base.isPay ? SafeUtil::stringToIntMaybeNull(*base.isPay) : std::nullopt;
    order.orderType = base.orderType;
    order.payWay = base.payWay;
    order.totalPrice = base.totalPrice;
    order.paidAmount = base.paidAmount;
    order.discount = base.discount;
    // The member discount of the answer is kept as the point deduction amount, another case where
    // the names of the two models differ.
    order.pointDeductionAmount = base.memberDiscount;
    order.priceReduce = base.priceReduce;
    order.wipeZero = base.wipeZero;
    order.customerPhone = base.customerPhone;
    order.signBillPerson = base.signatureClerk;
    order.bargainerId = base.bargainerId;
    order.bargainerName = base.bargainerName;

    std::vector<OrderInfoGoodsBean> lines;
    lines.reserve(vo.orderDetail->orderDetails->size());
    for (const OrderDetailGoodsInfoVO& from : *vo.orderDetail->orderDetails) {
        OrderInfoGoodsBean line;
        // This answer fills no line sum, so the field starts at 0 instead of being empty.
        line.sumPrice = jsonmap::Number(0);
        line.name = from.name;
        line.specification = from.specification;
        line.barcode = from.barcode;
        line.batch = from.batch;
        line.count = from.count;
        line.totalPrice = from.totalPrice;
        line.price = from.price;
        line.commodityId = from.commodityId;
        line.type = from.type;
        line.picPath = from.picPath;
        line.unit = from.unit;
        line.fold = from.fold;
        line.commission = from.commission;
        line.style = from.style;
        line.salesmanId = from.salesmanId;
        line.salesman = from.salesman;
        line.note = from.note;
        line.tastes = from.tastes;
        line.discountPrice = from.discountPrice;
        line.updateType = from.updateType;
        line.reason = from.reason;
        line.commodityType = from.commodityType;
        line.sunId = from.sunId;
        line.addMaterialId = from.addMaterialId;
        line.timesCardId = from.timesCardId;
        lines.push_back(std::move(line));
    }
    // Moved in after the loop, so the lines are not copied. The order has at least one line here
    // because of the check at the top.
    order.orderOfflineDetail = std::move(lines);
    return order;
}
