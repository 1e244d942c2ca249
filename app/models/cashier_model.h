#pragma once
// What the station shows rather than what the back end keeps: the messages to the
// customer display, its advertisement items, the take-out order notice and the
// figures of the payment success dialogs.

#include "models/json_mapping.h"

// Kinds of customer-display message.
namespace SubScreenMessageCode {
constexpr int64_t shopCartOrderChanged = 901;  // payload ShopCartOrderInfoMessage
constexpr int64_t settleInfoChanged = 902;     // payload SettleInfoMessage
constexpr int64_t shopIdChanged = 903;         // no payload
}  // namespace SubScreenMessageCode

// One goods line of a cart message (901).
struct SettleOrderGoodsInfo
{
    std::optional<std::string> name;
    std::optional<double> price;
    std::optional<double> count;
    std::optional<double> totalPrice;
    std::optional<int64_t> type;
    std::optional<std::string> imageUrl;

    JSON_RECORD_DECLARE(SettleOrderGoodsInfo)
};

// The cart as the customer display shows it; all fields null is the empty cart.
struct ShopCartOrderInfoMessage
{
    std::optional<std::string> memberPhone;
    std::optional<double> point;
    std::optional<std::vector<SettleOrderGoodsInfo>> commodities;
    std::optional<double> totalAmount;
    std::optional<std::string> deskNumber;
    std::optional<std::string> waiterName;
    std::optional<std::string> cardNumber;

    JSON_RECORD_DECLARE(ShopCartOrderInfoMessage)
};

// The settlement state as the customer display shows it (902).
struct SettleInfoMessage
{
    std::optional<std::string> memberPhone;
    std::optional<double> point;
    std::optional<double> collection;
    std::optional<double> change;
    std::optional<double> totalAmount;
    std::optional<double> paidAmount;
    std::optional<double> preferential;
    // the mode's `subScreenPayType` (kPaymentModes)
    std::optional<int64_t> payType;
    // 1 customer shows a pay code, 2 order pay code in wtPayCodeImageUrl, 3 the shop's own pay codes
    std::optional<int64_t> mobilePayType;
    std::optional<std::string> wtPayCodeImageUrl;
    std::optional<std::string> merchantWechatPayCodeImageUrl;
    std::optional<std::string> merchantAliPayCodeImageUrl;
    std::optional<bool> isAdShowSettleView;

    JSON_RECORD_DECLARE(SettleInfoMessage)
};

// One message to the customer display: the payload's writer object under `message`.
struct SubScreenMessage
{
    std::optional<int64_t> code;
    jsonmap::Json message;

    JSON_RECORD_DECLARE(SubScreenMessage)

    template <class Payload>
    static SubScreenMessage of(int64_t code, const Payload& payload)
    {
        return SubScreenMessage{code, payload.toJson()};
    }
    static SubScreenMessage of(int64_t code) { return SubScreenMessage{code, nullptr}; }

    // The JSON text handed to the native channel.
    std::string toText() const;
    // Reads a message text; throws JsonTypeError or nlohmann::json::exception.
    static SubScreenMessage fromText(std::string_view text);
};

// One advertisement item (picture or video) of the customer display.
struct MediaResource
{
    std::optional<int64_t> id;
    std::optional<std::string> adCode;
    std::optional<int64_t> type;
    std::optional<double> adSecond;  // the display shows an item 5 seconds when absent
    std::optional<int64_t> resouceId;
    std::optional<std::string> resUrl;
    std::optional<int64_t> resouceType;  // 0 picture, 1 video

    JSON_RECORD_DECLARE(MediaResource)
};

// A newly found take-out order, handed from the poll to its new-order step.
struct TakeOutOrderMessageModel
{
    std::optional<int64_t> shopId;
    std::optional<std::string> orderNo;
    // 0 announce only; 1 fetch the details, announce and print
    std::optional<int64_t> receiptType;

    JSON_RECORD_DECLARE(TakeOutOrderMessageModel)
};

struct CashPaySuccessDialogParam
{
    std::optional<double> totalAmount;
    std::optional<double> discountAmount;
    std::optional<double> paidAmount;
    std::optional<double> collectionAmount;
    std::optional<double> changeAmount;

    JSON_RECORD_DECLARE(CashPaySuccessDialogParam)
};

struct StoredValuePaySuccessDialogParam
{
    std::optional<double> totalAmount;
    std::optional<double> discountAmount;
    std::optional<double> paidAmount;
    std::optional<double> balance;  // the member's balance after the payment

    JSON_RECORD_DECLARE(StoredValuePaySuccessDialogParam)
};

// Mobile and bank-card payments: the stored-value keys; `balance` is never set.
struct MobilePaySuccessDialogParam : StoredValuePaySuccessDialogParam
{
    JSON_RECORD_DECLARE(MobilePaySuccessDialogParam)
};

struct SignBillPaySuccessDialogParam
{
    std::optional<double> paidAmount;

    JSON_RECORD_DECLARE(SignBillPaySuccessDialogParam)
};

struct RefundSuccessDialogParam
{
    std::optional<double> totalAmount;
    std::optional<double> discountAmount;
    std::optional<double> paidAmount;

    JSON_RECORD_DECLARE(RefundSuccessDialogParam)
};
