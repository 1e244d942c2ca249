#include "models/take_out_model.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(QueryTakeOutOrdersParam, JF(status), JF(startTime), JF(endTime), JF(keyword), JF(page), JF(size))
JSON_RECORD_DEFINE(TakeOutOrderModel, JF(id), JF(status), JF(orderNo), JF(amount), JF(createTime), JF(memberPhone),
                   JF(readStatus))
JSON_RECORD_DEFINE(TakeOutCommodityVOS, JF(id), JF(categoryId), JF(barcode), JF(commodityName), JF(count),
                   JF(specification), JF(resUrl), JF(type), JF(averagePrice), JF(discountPrice), JF(price),
                   JF(totalPrice), JF(addMaterialId), JF(commodityType), JF(sunId), JF(originalNumber), JF(charging),
                   JF(newTotalPrice).orDefault(jsonmap::Number(0)))
JSON_RECORD_DEFINE(TakeOutOrderDetailModel, JF(id), JF(orderNo), JF(orderType), JF(status), JF(paySoft), JF(createTime),
                   JF(discount), JF(memberId), JF(memberCardNo), JF(memberDiscount), JF(memberLevel), JF(memberName),
                   JF(memberPhone), JF(memberSex), JF(operation), JF(paidAmount), JF(preferential), JF(totalPrice),
                   JF(sendAddress), JF(sendAmount), JF(sendPhone), JF(sendUserName), JF(isOrderTimeOut), JF(isReceipt),
                   JF(originalOrderNo), JF(refundAmount), JF(refundDesc), JF(refundFail), JF(remark), JF(addPoint),
                   JF(point), JF(balance), JF(sendType), JF(reservedMobile), JF(pickUpDate), JF(pointDeductionAmount),
                   JF(pointDeduction), JF(takeOutFoodOrderCommodityInfoVOS))
JSON_RECORD_DEFINE(TakeOutSettingModel, JF(timeOut), JF(receipt), JF(date), JF(sendSettingShop), JF(sendSettingUser))
