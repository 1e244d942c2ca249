#include "models/order_model.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(OrderGoodsInfoBean, JF(commodityId), JF(picPath), JF(unit), JF(buyingPrice), JF(totalPrice),
                   JF(price), JF(averagePrice), JF(name), JF(count), JF(specification), JF(type), JF(barcode),
                   JF(discountPrice), JF(fold), JF(commission), JF(style), JF(salesmanId), JF(salesman), JF(note),
                   JF(tastes), JF(batch), JF(commodityType), JF(sunId), JF(addMaterialId), JF(timesCardId),
                   JF(consumeTimes), JF(brandId), JF(brand), JF(categoryId), JF(category), JF(discountType),
                   JF(sumPrice).orDefault(0.0))
JSON_RECORD_DEFINE(SettleInfoParam, JF(industryMode), JF(orderType), JF(numberPlate), JF(goodsBeans),
                   JF(memberRechargeInfo), JF(purchaseMemberInfo), JF(saleManInfo), JF(orderRefundMemberPhone),
                   JF(originalOrderNo), JF(refundAmount), JF(isOriginalRefund), JF(originalAmount), JF(paySoft),
                   JF(sendAmount), JF(memberId), JF(isTakeOutOrder), JF(mobilePayCode))
JSON_RECORD_DEFINE(SettleMakeOrderParam, JF(hqId), JF(shopId), JF(userId), JF(memberId), JF(orderType), JF(creditId),
                   JF(totalPrice), JF(priceReduce), JF(payWay), JF(discount), JF(userName), JF(pointDeduction),
                   JF(pointDeductionAmount), JF(customerPhone), JF(createTime), JF(details), JF(paidAmount),
                   JF(balanceDeduction), JF(macNo), JF(wipeZero), JF(changes), JF(collection), JF(memberDiscount),
                   JF(areaId), JF(areaName), JF(tableId), JF(deskName), JF(salesmanId), JF(salesman), JF(number),
                   JF(givenBalance), JF(deskIds), JF(deskType), JF(preOrderId), JF(bankName), JF(bargainerId),
                   JF(bargainerName), JF(orderSource))
JSON_RECORD_DEFINE(CommodityDetail, JF(refundCount), JF(isRefunded), JF(orderId), JF(count), JF(specification),
                   JF(commodityId), JF(type), JF(picPath), JF(unit), JF(buyingPrice), JF(createTime), JF(price),
                   JF(name), JF(id), JF(refundPrice), JF(barcode), JF(fold), JF(commission), JF(style), JF(salesmanId),
                   JF(reMark), JF(note), JF(tastes), JF(sunId), JF(commodityType), JF(addMaterialId),
                   JF(mergeMatchFeature), JF(mergeCount))
JSON_RECORD_DEFINE(SettleOrderInfoBean, JF(totalPrice), JF(payWay), JF(discount), JF(id), JF(shopId),
                   JF(balanceDeduction), JF(macNo), JF(orderNo), JF(shopOrderNo), JF(memberId), JF(customerPhone),
                   JF(refundAmount), JF(paySoft), JF(isPay), JF(priceReduce), JF(updateTime), JF(userId),
                   JF(pointDeduction), JF(pointDeductionAmount), JF(originalOrderNo), JF(hqId), JF(createTime),
                   JF(paidAmount), JF(wipeZero), JF(status), JF(givenBalance), JF(changes), JF(collection), JF(point),
                   JF(areaId), JF(areaName), JF(tableId), JF(deskName), JF(number), JF(orderType), JF(otherField),
                   JF(orderOfflineDetail), JF(orderCreditDetail))
JSON_RECORD_DEFINE(QueryOfflineOrdersParam, JF(page), JF(size), JF(shopId), JF(orderType), JF(orderNoOrName),
                   JF(startDate), JF(endDate))
JSON_RECORD_DEFINE(OfflineOrderSimpleBean, JF(orderType), JF(signatureClerk), JF(orderNo), JF(isPay), JF(orderId),
                   JF(totalPrice), JF(payWay), JF(preferential), JF(createTime), JF(cashier), JF(name),
                   JF(givenBalance), JF(paidAmount), JF(refundAmount), JF(status), JF(isRefund), JF(customerPhone))
JSON_RECORD_DEFINE(OrderOfflineField, JF(takeMealNum), JF(bankName))
JSON_RECORD_DEFINE(OrderInfoGoodsBean, JF(refundCount), JF(isRefunded), JF(orderId), JF(count), JF(specification),
                   JF(commodityId), JF(type), JF(picPath), JF(unit), JF(buyingPrice), JF(createTime), JF(totalPrice),
                   JF(price), JF(name), JF(id), JF(refundPrice), JF(barcode), JF(fold), JF(commission), JF(style),
                   JF(salesmanId), JF(salesman), JF(note), JF(tastes), JF(discountPrice), JF(batch), JF(updateType),
                   JF(reason), JF(commodityType), JF(sunId), JF(charging), JF(addMaterialId), JF(mergeMatchFeature),
                   JF(mergeCount), JF(timesCardId), JF(discountType), JF(averagePrice), JF(originalNumber),
                   JF(sumPrice).orDefault(jsonmap::Number(0)))
JSON_RECORD_DEFINE(OrderDetailBean, JF(id), JF(shopId), JF(hqId), JF(totalPrice), JF(payWay), JF(discount),
                   JF(orderOfflineDetail), JF(balanceDeduction), JF(macNo), JF(shopOrderNo), JF(memberId),
                   JF(refundAmount), JF(paySoft), JF(orderNo), JF(isPay), JF(priceReduce), JF(isDelete), JF(updateTime),
                   JF(userId), JF(pointDeduction), JF(pointDeductionAmount), JF(originalOrderNo), JF(createTime),
                   JF(paidAmount), JF(wipeZero), JF(status), JF(collection), JF(changes), JF(areaId), JF(areaName),
                   JF(tableId), JF(deskName), JF(number), JF(customerPhone), JF(point), JF(memberDiscount),
                   JF(orderType), JF(refundType), JF(isRefund), JF(salesman), JF(salesmanId), JF(givenBalance),
                   JF(signBillPerson), JF(otherField), JF(remark), JF(packAmount), JF(dinnerType), JF(tableNumber),
                   JF(dinnerNumber), JF(orderOfflineField), JF(addPoint), JF(bargainerId), JF(bargainerName),
                   JF(memberPointBalance), JF(memberStoreValueBalance))
JSON_RECORD_DEFINE(OrderDetailBaseVO, JF(orderType), JF(signatureClerk), JF(orderNo), JF(isPay), JF(totalPrice),
                   JF(priceReduce), JF(payWay), JF(discount), JF(shopName), JF(userId), JF(point), JF(preferential),
                   JF(originalOrderNo), JF(createTime), JF(givenBalance), JF(paidAmount), JF(memberDiscount),
                   JF(wipeZero), JF(customerPhone), JF(bargainerId), JF(bargainerName))
JSON_RECORD_DEFINE(OrderDetailGoodsInfoVO, JF(refundCount), JF(buyingPrice), JF(isRefunded), JF(totalPrice),
                   JF(salesAmount), JF(price), JF(count), JF(name), JF(averagePrice), JF(refundPrice),
                   JF(specification), JF(commodityId), JF(type), JF(picPath), JF(unit), JF(barcode), JF(fold),
                   JF(commission), JF(style), JF(salesmanId), JF(salesman), JF(note), JF(tastes), JF(discountPrice),
                   JF(batch), JF(updateType), JF(reason), JF(commodityType), JF(sunId), JF(charging), JF(addMaterialId),
                   JF(timesCardId))
JSON_RECORD_DEFINE(OrderDetailInfoVO, JF(orderDetails), JF(orderBase))
JSON_RECORD_DEFINE(OrderDetailVO, JF(orderDetail), JF(username))
JSON_RECORD_DEFINE(RefundDetailsEntity, JF(unit), JF(refundCount), JF(buyingPrice), JF(totalPrice), JF(price), JF(name),
                   JF(specification), JF(commodityId), JF(refundPrice), JF(type), JF(barcode), JF(picPath),
                   JF(discountPrice), JF(fold), JF(batch), JF(commodityType), JF(sunId), JF(note), JF(tastes),
                   JF(salesmanId), JF(salesman), JF(commission), JF(style), JF(addMaterialId), JF(discountType),
                   JF(poolDeductionRate), JF(sumPrice).orDefault(jsonmap::Number(0)))
JSON_RECORD_DEFINE(RefundSettleMakeOrderParam, JF(hqId), JF(shopId), JF(orderType), JF(userId), JF(userName),
                   JF(originalOrderNo), JF(macNo), JF(createTime), JF(refundAmount), JF(refundDetails),
                   JF(memberDiscount), JF(isOriginalRefund), JF(originalAmount), JF(paySoft), JF(memberId),
                   JF(salesmanId), JF(salesman), JF(orderSource), JF(refundType), JF(payWay))
