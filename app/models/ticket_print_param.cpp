#include "models/ticket_print_param.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(TicketPrintGoodsInfoBean, JF(serialNumber), JF(goodsId), JF(categoryId), JF(goodsName), JF(number),
                   JF(price), JF(totalAmount), JF(memberFold), JF(memberDiscountAmount), JF(taste), JF(charging),
                   JF(chargingData), JF(modityStatus), JF(commodityType), JF(spec))
JSON_RECORD_DEFINE(TicketPrintBaseParam, JF(shopName), JF(cashierName), JF(headerAdContent), JF(footerAdContent),
                   JF(printCount), JF(isOpenBox))
JSON_RECORD_DEFINE_EXTENDS(TicketPrintParam, TicketPrintBaseParam, JF(orderNo), JF(settleDate), JF(settleType),
                           JF(deskNumber), JF(number), JF(shouldReceiveAmount), JF(preferentialAmount),
                           JF(actualReceiveAmount), JF(recevieAmount), JF(changeAmount), JF(pointDeductionAmount),
                           JF(memberPhone), JF(memberGetPoint), JF(memberDeductionPoint), JF(memberPointBalance),
                           JF(memberStoreValueBalance), JF(signBillPerson), JF(sendAmount), JF(packAmount),
                           JF(receiverName), JF(receiverPhone), JF(receiverAddress), JF(isTakeOutOrder),
                           JF(orderRemark), JF(dinnerType), JF(sendType), JF(pickUpDate), JF(reserveMobile),
                           JF(orderType), JF(takeMealsNumber), JF(goodsBeans))
JSON_RECORD_DEFINE_EXTENDS(RestaurantTicketBaseParam, TicketPrintBaseParam, JF(orderNo), JF(settleDate),
                           JF(printerName), JF(deskNumber), JF(number), JF(type), JF(orderType), JF(orderRemark),
                           JF(dinnerType), JF(commodities), JF(refundReason), JF(isNeedPrint), JF(takeMealsNumber))
JSON_RECORD_DEFINE_EXTENDS(KitchenTicketParam, RestaurantTicketBaseParam)
JSON_RECORD_DEFINE_EXTENDS(RestandPrintParam, RestaurantTicketBaseParam, JF(shouldReceiveAmount),
                           JF(preferentialAmount), JF(actualReceiveAmount))
JSON_RECORD_DEFINE_EXTENDS(RefundOrderTicketPrintParam, TicketPrintBaseParam, JF(orderNo), JF(settleDate),
                           JF(commodities), JF(backAmount), JF(sendAmount), JF(isTakeOutOrder))
JSON_RECORD_DEFINE_EXTENDS(MemberRechargeTicketPrintParam, TicketPrintBaseParam, JF(orderNo), JF(settleDate),
                           JF(memberPhone), JF(rechargeAmount), JF(giveAmount), JF(storedValueTatalAmount), JF(payTpye))
JSON_RECORD_DEFINE_EXTENDS(HandOverTicketPrintParam, TicketPrintBaseParam, JF(orderNumber), JF(orderTotalAmount),
                           JF(returnOrderNumber), JF(returnOrderTotalAmount), JF(realReceiveAmount),
                           JF(preferentialAmount), JF(cashPayAmount), JF(cashSaleAmount), JF(mobilePayAmount),
                           JF(mobileSaleAmount), JF(mobilePayOfficialAmount), JF(mobilePayPersonalAmount),
                           JF(cardPayAmount), JF(storedValuePayAmount), JF(signBillPayAmount), JF(rechargeCount),
                           JF(rechargeTotalAmount), JF(rechargeAmount), JF(rechargePreferentialAmount),
                           JF(rechargeGiveAmount), JF(rechargeCaseAmount), JF(rechargePhoneAmount), JF(goToWorkTime),
                           JF(handOverTime), JF(thanksText), JF(reserveAmount), JF(phoneWeChatPayAmount),
                           JF(phoneAliPayAmount), JF(faceWeChatPayAmount), JF(faceAliPayAmount), JF(takeOutPaidAmount),
                           JF(timesCardBuyAmount), JF(timesCardNumber), JF(timesCardPreferentialAmount),
                           JF(timesCardPaidAmount))
