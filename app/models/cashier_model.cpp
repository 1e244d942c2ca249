/*
 * Turns customer-display messages into JSON text and back, and maps the display, advertisement,
 * take-out and dialog records to JSON. SubScreenMessage::of stores a payload as an already built
 * JSON value, and toText then dumps it together with its code. A reader takes the opposite way
 * through fromText and needs the code first, since it alone tells which payload type fits the
 * message.
 */
#include "models/cashier_model.h"

#include "models/json_mapping_impl.h"

std::string SubScreenMessage::toText() const
{
    return JsonText::dump(toJson());
}

SubScreenMessage SubScreenMessage::fromText(std::string_view text)
{
    // Text that is not JSON fails in the parse, a field of the wrong type in fromJson. The payload
    // stays raw JSON here, so a misshapen one shows only when it is converted.
    return fromJson(JsonText::parse(text));
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(SettleOrderGoodsInfo, JF(name), JF(price), JF(count), JF(totalPrice), JF(type), JF(imageUrl))
JSON_RECORD_DEFINE(ShopCartOrderInfoMessage, JF(memberPhone), JF(point), JF(commodities), JF(totalAmount),
                   JF(deskNumber), JF(waiterName), JF(cardNumber))
JSON_RECORD_DEFINE(SettleInfoMessage, JF(memberPhone), JF(point), JF(collection), JF(change), JF(totalAmount),
                   JF(paidAmount), JF(preferential), JF(payType), JF(mobilePayType), JF(wtPayCodeImageUrl),
                   JF(merchantWechatPayCodeImageUrl), JF(merchantAliPayCodeImageUrl), JF(isAdShowSettleView))
JSON_RECORD_DEFINE(SubScreenMessage, JF(code), JF(message))
JSON_RECORD_DEFINE(MediaResource, JF(id), JF(adCode), JF(type), JF(adSecond), JF(resouceId), JF(resUrl),
                   JF(resouceType))
JSON_RECORD_DEFINE(TakeOutOrderMessageModel, JF(shopId), JF(orderNo), JF(receiptType))
JSON_RECORD_DEFINE(CashPaySuccessDialogParam, JF(totalAmount), JF(discountAmount), JF(paidAmount), JF(collectionAmount),
                   JF(changeAmount))
JSON_RECORD_DEFINE(StoredValuePaySuccessDialogParam, JF(totalAmount), JF(discountAmount), JF(paidAmount), JF(balance))
JSON_RECORD_DEFINE_EXTENDS(MobilePaySuccessDialogParam, StoredValuePaySuccessDialogParam)
JSON_RECORD_DEFINE(SignBillPaySuccessDialogParam, JF(paidAmount))
JSON_RECORD_DEFINE(RefundSuccessDialogParam, JF(totalAmount), JF(discountAmount), JF(paidAmount))
