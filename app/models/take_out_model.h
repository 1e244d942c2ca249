#pragma once

// Take-out orders of the shop's online ordering channel: the list request, a
// row of the list, the full order with its goods lines and the shop's take-out
// settings. Two values come as texts: the order's `orderType` (carried as it
// is) and the settings' `date` (epoch milliseconds, converted by its users).

#include "models/record_fields.h"

// Request of one page of take-out orders (query parameters of the list).
struct QueryTakeOutOrdersParam {
    JInt status;        // absent for all orders
    JText startTime;    // "yyyy-MM-dd 00:00:00"; absent with a search text
    JText endTime;      // "yyyy-MM-dd 23:59:59"; absent with a search text
    JText keyword;
    JInt page;
    JInt size;

    JSON_RECORD(QueryTakeOutOrdersParam, JF(status), JF(startTime), JF(endTime), JF(keyword), JF(page), JF(size))
};

// One order of the take-out list.
struct TakeOutOrderModel {
    JInt id;
    JInt status;
    JText orderNo;
    JReal amount;
    JText createTime;
    JText memberPhone;
    JInt readStatus;

    JSON_RECORD(TakeOutOrderModel, JF(id), JF(status), JF(orderNo), JF(amount), JF(createTime), JF(memberPhone),
                JF(readStatus))
};

// One goods line of a take-out order; add-on lines sit in `charging`.
struct TakeOutCommodityVOS {
    JInt id;
    JInt categoryId;
    JText barcode;
    JText commodityName;
    JReal count;
    JText specification;
    JText resUrl;
    JInt type;
    JReal averagePrice;
    JReal discountPrice;
    JReal price;
    JReal totalPrice;
    JText addMaterialId;
    JInt commodityType;  // 1 main line, 2 add-on line
    JText sunId;         // JSON text of the main line's add-on relations
    JReal originalNumber;
    JList<TakeOutCommodityVOS> charging;
    JNumber newTotalPrice = jsonmap::Number(0);

    // Set by the take-out refund page only; never on the wire.
    JBool refundSelected;
    JReal refundUnitPrice;
    JReal refundDiscountAmount;

    JSON_RECORD(TakeOutCommodityVOS, JF(id), JF(categoryId), JF(barcode), JF(commodityName), JF(count),
                JF(specification), JF(resUrl), JF(type), JF(averagePrice), JF(discountPrice), JF(price),
                JF(totalPrice), JF(addMaterialId), JF(commodityType), JF(sunId), JF(originalNumber), JF(charging),
                JF(newTotalPrice).orDefault(jsonmap::Number(0)))
};

// A take-out order with its goods lines.
struct TakeOutOrderDetailModel {
    JInt id;
    JText orderNo;
    JText orderType;  // arrives as a text and is carried unchanged
    JInt status;
    JInt paySoft;     // 0 WeChat, 1 stored value, -1 cash
    JText createTime;
    JReal discount;
    JInt memberId;
    JText memberCardNo;
    JReal memberDiscount;
    JText memberLevel;
    JText memberName;
    JText memberPhone;
    JText memberSex;
    JText operation;
    JReal paidAmount;
    JReal preferential;
    JReal totalPrice;
    JText sendAddress;
    JReal sendAmount;
    JText sendPhone;
    JText sendUserName;
    JBool isOrderTimeOut;
    JInt isReceipt;
    JText originalOrderNo;
    JReal refundAmount;
    JText refundDesc;
    JBool refundFail;
    JText remark;
    JInt addPoint;
    JInt point;
    JReal balance;
    JInt sendType;
    JText reservedMobile;
    JText pickUpDate;
    JReal pointDeductionAmount;
    JInt pointDeduction;
    JList<TakeOutCommodityVOS> takeOutFoodOrderCommodityInfoVOS;

    JSON_RECORD(TakeOutOrderDetailModel, JF(id), JF(orderNo), JF(orderType), JF(status), JF(paySoft), JF(createTime),
                JF(discount), JF(memberId), JF(memberCardNo), JF(memberDiscount), JF(memberLevel), JF(memberName),
                JF(memberPhone), JF(memberSex), JF(operation), JF(paidAmount), JF(preferential), JF(totalPrice),
                JF(sendAddress), JF(sendAmount), JF(sendPhone), JF(sendUserName), JF(isOrderTimeOut), JF(isReceipt),
                JF(originalOrderNo), JF(refundAmount), JF(refundDesc), JF(refundFail), JF(remark), JF(addPoint),
                JF(point), JF(balance), JF(sendType), JF(reservedMobile), JF(pickUpDate), JF(pointDeductionAmount),
                JF(pointDeduction), JF(takeOutFoodOrderCommodityInfoVOS))
};

// The shop's take-out settings.
struct TakeOutSettingModel {
    JInt timeOut;          // minutes the shop has to accept an order
    JInt receipt;          // 0 by hand, 1 automatically
    JText date;            // back end's current time, epoch milliseconds as digits
    JInt sendSettingShop;
    JInt sendSettingUser;  // 1: pick-up at the shop is offered

    JSON_RECORD(TakeOutSettingModel, JF(timeOut), JF(receipt), JF(date), JF(sendSettingShop), JF(sendSettingUser))
};
