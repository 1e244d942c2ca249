#pragma once

// Take-out orders of the shop's online ordering channel: the list request, a
// row of the list, the full order with its goods lines and the shop's take-out
// settings. Two values come as texts: the order's `orderType` (carried as it
// is) and the settings' `date` (epoch milliseconds, converted by its users).

#include "models/record_fields.h"

// Request of one page of take-out orders (query parameters of the list).
struct QueryTakeOutOrdersParam
{
    JInt status;      // absent for all orders
    JText startTime;  // "yyyy-MM-dd 00:00:00"; absent with a search text
    JText endTime;    // "yyyy-MM-dd 23:59:59"; absent with a search text
    JText keyword;
    JInt page;
    JInt size;

    JSON_RECORD_DECLARE(QueryTakeOutOrdersParam)
};

// One order of the take-out list.
struct TakeOutOrderModel
{
    JInt id;
    JInt status;
    JText orderNo;
    JReal amount;
    JText createTime;
    JText memberPhone;
    JInt readStatus;

    JSON_RECORD_DECLARE(TakeOutOrderModel)
};

// One goods line of a take-out order; add-on lines sit in `charging`.
struct TakeOutCommodityVOS
{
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
    JInt commodityType;  // GoodsLineKind
    JText sunId;         // JSON text of the main line's add-on relations
    JReal originalNumber;
    JList<TakeOutCommodityVOS> charging;
    JNumber newTotalPrice = jsonmap::Number(0);

    // Set by the take-out refund page only; never on the wire.
    JBool refundSelected;
    JReal refundUnitPrice;
    JReal refundDiscountAmount;

    JSON_RECORD_DECLARE(TakeOutCommodityVOS)
};

// A take-out order with its goods lines.
struct TakeOutOrderDetailModel
{
    JInt id;
    JText orderNo;
    JText orderType;  // arrives as a text and is carried unchanged
    JInt status;
    JInt paySoft;  // TakeOutPaySoft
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

    JSON_RECORD_DECLARE(TakeOutOrderDetailModel)
};

// The shop's take-out settings.
struct TakeOutSettingModel
{
    JInt timeOut;  // minutes the shop has to accept an order
    JInt receipt;  // 0 by hand, 1 automatically
    JText date;    // back end's current time, epoch milliseconds as digits
    JInt sendSettingShop;
    JInt sendSettingUser;  // 1: pick-up at the shop is offered

    JSON_RECORD_DECLARE(TakeOutSettingModel)
};
