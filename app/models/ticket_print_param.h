#pragma once

// The data of one printed ticket, already formatted as texts, so that the
// ticket templates only lay it out. Fillers (settlement, tables, order
// reprints, take-out, the hand-over) build one and hand it to the ticket
// service; nobody changes it afterwards. Nothing has a default: a field the
// filler does not set stays empty and is written as null. The parameter
// writers serve the debug log; only the goods line is also read (a cart line
// keeps its add-on summary line in JSON).

#include "models/record_fields.h"

// One goods line of a ticket, or the summary line of a goods line's add-ons.
struct TicketPrintGoodsInfoBean
{
    JText serialNumber;  // "n." before the name on kitchen tickets
    JInt goodsId;
    JInt categoryId;
    JText goodsName;
    JText number;       // quantity as printed
    JText price;        // unit price, 2 decimals
    JText totalAmount;  // price times quantity, 2 decimals
    JText memberFold;
    JText memberDiscountAmount;
    JText taste;                                               // printed as the remark line; empty: no remark line
    JText charging;                                            // add-ons for the kitchen: "name x qty" joined by ","
    jsonmap::Indirect<TicketPrintGoodsInfoBean> chargingData;  // add-on summary line
    JInt modityStatus;                                         // kind 7: 1 before the change, other after
    JInt commodityType;                                        // goods type; 4 prints the specification
    JText spec;

    JSON_RECORD_DECLARE(TicketPrintGoodsInfoBean)
};

// The six keys every ticket starts with.
struct TicketPrintBaseParam
{
    JText shopName;
    JText cashierName;
    JText headerAdContent;
    JText footerAdContent;
    JAny printCount;  // no filler sets it: copies come from the printer configuration
    JBool isOpenBox;  // pulse the cash drawer; empty counts as false

    JSON_RECORD_DECLARE(TicketPrintBaseParam)
};

// A sale receipt or a take-out receipt.
struct TicketPrintParam : TicketPrintBaseParam
{
    JText orderNo;
    JText settleDate;
    JText settleType;
    JText deskNumber;  // area name directly followed by table name
    JText number;      // number plate
    JText shouldReceiveAmount;
    JText preferentialAmount;
    JText actualReceiveAmount;
    JText recevieAmount;
    JText changeAmount;
    JAny pointDeductionAmount;
    JText memberPhone;
    JText memberGetPoint;
    JText memberDeductionPoint;
    JText memberPointBalance;
    JText memberStoreValueBalance;
    JText signBillPerson;
    JText sendAmount;
    JText packAmount;
    JText receiverName;
    JText receiverPhone;
    JText receiverAddress;
    JBool isTakeOutOrder;
    JText orderRemark;
    JInt dinnerType;  // 0 dine in, other packed, empty: no dining line
    JInt sendType;    // 0 delivery by the shop, 1 pick-up in the shop
    JText pickUpDate;
    JText reserveMobile;
    JText orderType;
    JText takeMealsNumber;
    JList<TicketPrintGoodsInfoBean> goodsBeans;

    JSON_RECORD_DECLARE(TicketPrintParam)
};

// The thirteen keys that the kitchen ticket and the restaurant front ticket share.
struct RestaurantTicketBaseParam : TicketPrintBaseParam
{
    JText orderNo;
    JText settleDate;
    JAny printerName;
    JText deskNumber;
    JText number;  // number plate
    JInt type;     // ticket kind (TicketKind, enums/ticket_kind_codes.h)
    JAny orderType;
    JAny orderRemark;
    JInt dinnerType;
    JList<TicketPrintGoodsInfoBean> commodities;
    JText refundReason;  // printed after "原因：" for the kinds that print a reason
    JBool isNeedPrint;
    JAny takeMealsNumber;

    JSON_RECORD_DECLARE(RestaurantTicketBaseParam)
};

// A kitchen ticket.
struct KitchenTicketParam : RestaurantTicketBaseParam
{
    JSON_RECORD_DECLARE(KitchenTicketParam)
};

// The restaurant front ticket printed on the cashier printers by a table action.
struct RestandPrintParam : RestaurantTicketBaseParam
{
    JText shouldReceiveAmount;  // the three amounts print for kind 8 only
    JText preferentialAmount;
    JText actualReceiveAmount;

    JSON_RECORD_DECLARE(RestandPrintParam)
};

// A refund receipt (the take-out refund template when isTakeOutOrder is true).
struct RefundOrderTicketPrintParam : TicketPrintBaseParam
{
    JText orderNo;
    JText settleDate;
    JList<TicketPrintGoodsInfoBean> commodities;
    JText backAmount;
    JText sendAmount;
    JBool isTakeOutOrder;

    JSON_RECORD_DECLARE(RefundOrderTicketPrintParam)
};

// A member stored-value recharge receipt.
struct MemberRechargeTicketPrintParam : TicketPrintBaseParam
{
    JText orderNo;
    JText settleDate;
    JText memberPhone;
    JText rechargeAmount;
    JText giveAmount;
    JText storedValueTatalAmount;
    JText payTpye;

    JSON_RECORD_DECLARE(MemberRechargeTicketPrintParam)
};

// The shift hand-over ticket. Counts are whole numbers as text, amounts have 2 decimals.
struct HandOverTicketPrintParam : TicketPrintBaseParam
{
    JText orderNumber;
    JText orderTotalAmount;
    JText returnOrderNumber;
    JText returnOrderTotalAmount;
    JText realReceiveAmount;
    JText preferentialAmount;
    JText cashPayAmount;
    JText cashSaleAmount;
    JText mobilePayAmount;
    JText mobileSaleAmount;
    JText mobilePayOfficialAmount;
    JText mobilePayPersonalAmount;
    JText cardPayAmount;
    JText storedValuePayAmount;
    JText signBillPayAmount;
    JText rechargeCount;
    JText rechargeTotalAmount;
    JText rechargeAmount;
    JText rechargePreferentialAmount;
    JText rechargeGiveAmount;
    JText rechargeCaseAmount;
    JText rechargePhoneAmount;
    JText goToWorkTime;
    JText handOverTime;
    JAny thanksText;
    JText reserveAmount;
    JText phoneWeChatPayAmount;
    JText phoneAliPayAmount;
    JText faceWeChatPayAmount;
    JText faceAliPayAmount;
    JAny takeOutPaidAmount;
    JText timesCardBuyAmount;
    JText timesCardNumber;
    JText timesCardPreferentialAmount;
    JText timesCardPaidAmount;

    JSON_RECORD_DECLARE(HandOverTicketPrintParam)
};
