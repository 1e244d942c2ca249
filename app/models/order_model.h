#pragma once

// Records of a sale and of the orders behind it:
//  - the hand-over from a selling or return screen to the settlement
//    (SettleInfoParam, kept in memory, never sent);
//  - the order request (SettleMakeOrderParam with OrderGoodsInfoBean lines) and
//    the refund request (RefundSettleMakeOrderParam with RefundDetailsEntity
//    lines), both written only;
//  - the created order the back end answers (SettleOrderInfoBean, CommodityDetail);
//  - the order list (QueryOfflineOrdersParam, OfflineOrderSimpleBean) and an
//    order's details (OrderDetailBean with OrderInfoGoodsBean lines, and the
//    sign-bill tree OrderDetailVO > OrderDetailInfoVO > OrderDetailBaseVO +
//    OrderDetailGoodsInfoVO).
// Codes that arrive as texts (the list row's `orderType`, the sign-bill head's
// `isPay`) stay texts here; their users convert them.

#include <functional>

#include "enums/common_enum.h"
#include "enums/desk_order_codes.h"
#include "enums/goods_codes.h"
#include "enums/settle_enum.h"
#include "models/common_bean.h"
#include "models/goods_model.h"
#include "models/member_model.h"
#include "models/shop_model.h"
#include "models/record_fields.h"

// One goods line of the order request (`details`). Written only.
struct OrderGoodsInfoBean
{
    JInt commodityId;  // 0 for a no-code goods
    JText picPath;
    JText unit;
    JReal buyingPrice;
    JReal totalPrice;    // list price of one unit, not a line total
    JReal price;         // current price of one unit
    JReal averagePrice;  // unit price after the whole-order discount is spread
    JText name;
    JReal count;  // quantity; kilograms for weighed goods
    JText specification;
    JInt type;
    JText barcode;  // "" for a no-code goods
    JReal discountPrice;
    JReal fold;  // member discount in percent
    JReal commission;
    JInt style;
    JAny salesmanId;  // never filled
    JAny salesman;    // never filled
    JText note;
    JText tastes;        // taste ids joined with ","
    JAny batch;          // never filled
    JInt commodityType;  // GoodsLineKind
    JText sunId;         // add-on relations as JSON text
    JText addMaterialId;
    JInt timesCardId;
    JInt consumeTimes;
    JInt brandId;
    JText brand;
    JInt categoryId;
    JText category;
    JInt discountType;
    JReal sumPrice = 0.0;  // the line's amount less its share of the order's deductions

    JSON_RECORD_DECLARE(OrderGoodsInfoBean)
};

// What a selling or return screen hands to the settlement screen. Kept in
// memory and never sent; its JSON serves the debug log.
struct SettleInfoParam
{
    std::optional<IndustryMode> industryMode;  // absent for recharges and returns
    std::optional<OrderType> orderType;
    JText numberPlate;
    JList<GoodsBean> goodsBeans;  // main lines first, then the add-on lines of each
    std::optional<MemberRechargeInfoBean> memberRechargeInfo;
    JAny purchaseMemberInfo;  // nothing fills it
    std::optional<ShopSaleManBean> saleManInfo;
    JText orderRefundMemberPhone;
    JText originalOrderNo;
    JReal refundAmount;
    JBool isOriginalRefund;
    JReal originalAmount;
    JInt paySoft;
    JReal sendAmount;
    JInt memberId;
    JBool isTakeOutOrder;
    JAny mobilePayCode;  // nothing fills it

    // Kept out of the JSON.
    JInt originalPayWay;                          // returns by order: the returned order's pay way
    JInt refundType;                              // RefundType, set by the settlement on a return
    std::function<void()> refundSuccessCallback;  // run after a successful refund

    JSON_RECORD_DECLARE(SettleInfoParam)
};

// The order request of a sale or a member recharge. Written only.
struct SettleMakeOrderParam
{
    JInt hqId;
    JInt shopId;
    JInt userId;
    JInt memberId;
    JInt orderType;  // OrderRecordType
    JInt creditId;   // sign bill: the chosen sign-bill person
    JReal totalPrice;
    JReal priceReduce;
    JInt payWay;  // PayWay; none from the sign-bill page
    JReal discount;
    JText userName;
    JReal pointDeduction;
    JReal pointDeductionAmount;
    JText customerPhone;
    JText createTime;
    JList<OrderGoodsInfoBean> details;
    JReal paidAmount;
    JReal balanceDeduction;
    JText macNo;
    JReal wipeZero;
    JReal changes;     // cash only
    JReal collection;  // cash only
    JReal memberDiscount;
    JInt areaId;
    JText areaName;
    JInt tableId;
    JText deskName;
    JInt salesmanId;
    JText salesman;
    JText number;
    JReal givenBalance;
    JAny deskIds;  // never filled
    JInt deskType;
    JAny preOrderId;  // never filled
    JText bankName;
    JAny bargainerId;    // never filled
    JAny bargainerName;  // never filled
    JInt orderSource;

    JSON_RECORD_DECLARE(SettleMakeOrderParam)
};

// One goods line of a created order.
struct CommodityDetail
{
    JReal refundCount;
    JBool isRefunded;
    JInt orderId;
    JReal count;
    JText specification;
    JInt commodityId;
    JInt type;
    JText picPath;
    JText unit;
    JReal buyingPrice;
    JText createTime;
    JReal price;
    JText name;
    JInt id;
    JReal refundPrice;
    JText barcode;
    JReal fold;
    JReal commission;
    JInt style;
    JInt salesmanId;
    JText reMark;
    JText note;
    JText tastes;
    JText sunId;
    JInt commodityType;
    JText addMaterialId;
    JText mergeMatchFeature;
    JInt mergeCount;

    JSON_RECORD_DECLARE(CommodityDetail)
};

// The created order as the back end answers the order and the refund request.
struct SettleOrderInfoBean
{
    JReal totalPrice;
    JInt payWay;
    JReal discount;
    JInt id;
    JInt shopId;
    JReal balanceDeduction;
    JText macNo;
    JText orderNo;
    JText shopOrderNo;
    JInt memberId;
    JText customerPhone;
    JReal refundAmount;
    JInt paySoft;
    JInt isPay;
    JReal priceReduce;
    JText updateTime;
    JInt userId;
    JReal pointDeduction;
    JReal pointDeductionAmount;
    JText originalOrderNo;
    JInt hqId;
    JText createTime;
    JReal paidAmount;
    JReal wipeZero;
    JInt status;
    JReal givenBalance;
    JReal changes;
    JReal collection;
    JInt point;  // points the order earns the member
    JInt areaId;
    JText areaName;
    JInt tableId;
    JText deskName;
    JText number;
    JInt orderType;
    JText otherField;
    JList<CommodityDetail> orderOfflineDetail;
    JList<CommodityDetail> orderCreditDetail;  // printed instead on a sign-bill receipt

    JSON_RECORD_DECLARE(SettleOrderInfoBean)
};

// Query of the in-store order list (query parameters).
struct QueryOfflineOrdersParam : QueryPage
{
    JInt shopId;
    JInt orderType;  // OrderListType
    JText orderNoOrName;
    JText startDate;  // "yyyy-MM-dd 00:00:00"; absent with a search text
    JText endDate;    // "yyyy-MM-dd 23:59:59"; absent with a search text

    JSON_RECORD_DECLARE(QueryOfflineOrdersParam)
};

// One row of the order list.
struct OfflineOrderSimpleBean
{
    JText orderType;  // list type as a text of digits
    JText signatureClerk;
    JText orderNo;
    JInt isPay;
    JInt orderId;
    JReal totalPrice;
    JInt payWay;
    JReal preferential;
    JText createTime;
    JText cashier;
    JText name;
    JReal givenBalance;
    JReal paidAmount;
    JReal refundAmount;
    JInt status;
    JInt isRefund;  // an integer here, a boolean in the details
    JText customerPhone;

    JSON_RECORD_DECLARE(OfflineOrderSimpleBean)
};

// Extra fields of an order.
struct OrderOfflineField
{
    JText takeMealNum;  // pick-up number
    JText bankName;

    JSON_RECORD_DECLARE(OrderOfflineField)
};

// One goods line of an order's details (and an add-on line in `charging`).
// The constructor presets four fields; a read sets all of them, so after a read
// only `sumPrice` keeps a default (0 when absent).
struct OrderInfoGoodsBean
{
    JReal refundCount;
    JBool isRefunded;
    JInt orderId;
    JReal count;
    JText specification;
    JInt commodityId;
    JInt type;
    JText picPath;
    JText unit;
    JReal buyingPrice;
    JText createTime;
    JReal totalPrice;
    JReal price;
    JText name;
    JInt id;
    JReal refundPrice;
    JText barcode;
    JReal fold = 100.0;
    JReal commission;
    JInt style;
    JInt salesmanId;
    JText salesman;
    JText note;
    JText tastes;
    JReal discountPrice;
    JText batch;
    JInt updateType = DishUpdateType::asMade;
    JText reason;
    JInt commodityType = GoodsLineKind::main;
    JText sunId;
    JList<OrderInfoGoodsBean> charging;
    JText addMaterialId;
    JText mergeMatchFeature;
    JInt mergeCount;
    JInt timesCardId;
    JInt discountType;
    JReal averagePrice;
    JReal originalNumber;
    JNumber sumPrice = jsonmap::Number(0);

    JBool isSelect;  // chosen for return on the return page; not in the JSON

    JSON_RECORD_DECLARE(OrderInfoGoodsBean)
};

// An order with its goods lines (also the result of converting a sign-bill order).
struct OrderDetailBean
{
    JInt id;
    JInt shopId;
    JInt hqId;
    JReal totalPrice;
    JInt payWay;
    JReal discount;
    JList<OrderInfoGoodsBean> orderOfflineDetail;
    JReal balanceDeduction;
    JText macNo;
    JText shopOrderNo;
    JInt memberId;
    JReal refundAmount;
    JInt paySoft;
    JText orderNo;
    JInt isPay;
    JReal priceReduce;
    JInt isDelete;
    JText updateTime;
    JInt userId;
    JReal pointDeduction;
    JReal pointDeductionAmount;
    JText originalOrderNo;
    JText createTime;
    JReal paidAmount;
    JReal wipeZero;
    JInt status;
    JReal collection;
    JReal changes;
    JInt areaId;
    JText areaName;
    JInt tableId;
    JText deskName;
    JText number;
    JText customerPhone;
    JReal point;
    JReal memberDiscount;
    JInt orderType;
    JInt refundType;
    JBool isRefund;
    JText salesman;
    JInt salesmanId;
    JReal givenBalance;
    JText signBillPerson;
    JText otherField;
    JText remark;
    JReal packAmount;
    JInt dinnerType;
    JText tableNumber;
    JInt dinnerNumber;
    std::optional<OrderOfflineField> orderOfflineField;
    JText addPoint;
    JInt bargainerId;
    JText bargainerName;
    JText memberPointBalance;
    JText memberStoreValueBalance;

    JSON_RECORD_DECLARE(OrderDetailBean)
};

// The head of a sign-bill order.
struct OrderDetailBaseVO
{
    JInt orderType;
    JText signatureClerk;
    JText orderNo;
    JText isPay;  // paid state as a text of digits
    JReal totalPrice;
    JReal priceReduce;
    JInt payWay;
    JReal discount;
    JText shopName;
    JInt userId;
    JReal point;
    JReal preferential;
    JText originalOrderNo;
    JText createTime;
    JReal givenBalance;
    JReal paidAmount;
    JReal memberDiscount;
    JReal wipeZero;
    JText customerPhone;
    JInt bargainerId;
    JText bargainerName;

    JSON_RECORD_DECLARE(OrderDetailBaseVO)
};

// One goods line of a sign-bill order (and an add-on line in `charging`).
struct OrderDetailGoodsInfoVO
{
    JReal refundCount;
    JReal buyingPrice;
    JBool isRefunded;
    JReal totalPrice;
    JReal salesAmount;
    JReal price;
    JReal count;
    JText name;
    JReal averagePrice;
    JReal refundPrice;
    JText specification;
    JInt commodityId;
    JInt type;
    JText picPath;
    JText unit;
    JText barcode;
    JReal fold = 100.0;
    JReal commission;
    JInt style;
    JInt salesmanId;
    JText salesman;
    JText note;
    JText tastes;
    JReal discountPrice;
    JText batch;
    JInt updateType = DishUpdateType::asMade;
    JText reason;
    JInt commodityType = GoodsLineKind::main;
    JText sunId;
    JList<OrderDetailGoodsInfoVO> charging;
    JText addMaterialId;
    JInt timesCardId;

    JSON_RECORD_DECLARE(OrderDetailGoodsInfoVO)
};

// The sign-bill order.
struct OrderDetailInfoVO
{
    JList<OrderDetailGoodsInfoVO> orderDetails;
    std::optional<OrderDetailBaseVO> orderBase;

    JSON_RECORD_DECLARE(OrderDetailInfoVO)
};

// The answer of the sign-bill order details.
struct OrderDetailVO
{
    std::optional<OrderDetailInfoVO> orderDetail;
    JText username;

    JSON_RECORD_DECLARE(OrderDetailVO)
};

// One returned goods line of the refund request. Written only.
struct RefundDetailsEntity
{
    JText unit;
    JReal refundCount;
    JReal buyingPrice;
    JReal totalPrice;
    JReal price;
    JText name;
    JText specification;
    JInt commodityId;
    JReal refundPrice;
    JInt type;
    JText barcode;
    JText picPath;
    JReal discountPrice;
    JReal fold;
    JAny batch;  // never filled
    JInt commodityType;
    JText sunId;
    JText note;
    JText tastes;
    JAny salesmanId;  // never filled
    JAny salesman;    // never filled
    JReal commission;
    JInt style;
    JText addMaterialId;
    JInt discountType;
    JReal poolDeductionRate;
    JNumber sumPrice = jsonmap::Number(0);  // the amount returned for the line

    JSON_RECORD_DECLARE(RefundDetailsEntity)
};

// The refund request of every return. Written only.
struct RefundSettleMakeOrderParam
{
    JInt hqId;
    JInt shopId;
    JInt orderType;
    JInt userId;
    JText userName;
    JText originalOrderNo;
    JText macNo;
    JText createTime;
    JReal refundAmount;
    JList<RefundDetailsEntity> refundDetails;
    JReal memberDiscount;
    JBool isOriginalRefund;
    JReal originalAmount;
    JInt paySoft;
    JInt memberId;
    JInt salesmanId;
    JText salesman;
    JInt orderSource;
    JInt refundType;  // RefundType
    JInt payWay;      // the returned order's pay way

    JSON_RECORD_DECLARE(RefundSettleMakeOrderParam)
};
