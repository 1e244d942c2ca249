/*
 * Turns the raw fields of cart and settlement messages into what the customer display shows. The
 * pay way's name and picture both start from the same lookup of the pay type, so a type it does
 * not know gives an empty string for each. Amounts and quantities go through Amount, which fixes
 * their decimals. The methods keep no state and can be called in any order.
 */
#include "routes/subscreen/settle_info_handler.h"

#include "enums/goods_codes.h"
#include "enums/settle_enum.h"
#include "framework/translations.h"
#include "models/amount.h"

#include <array>
#include <cstddef>

namespace {

// A text that is present but "" counts as not given.
bool blank(const std::optional<std::string>& text)
{
    return !text.has_value() || text->empty();
}

// The display's picture of each mode, in the enumeration's order.
constexpr std::array<const char*, EnumUtil<PaymentMode>::count> kDisplayPayWayImages = {
    "images/icon_xianjin.png", "images/icon_saoma.png",   "images/icon_chuzhi.png",
    "images/icon_shuaka.png",  "images/icon_qiandan.png",
};
// std::array fills missing entries with null, so a mode added to the enumeration without a picture
// leaves the last entry null and stops the build.
static_assert(kDisplayPayWayImages.back() != nullptr, "every PaymentMode needs its picture on the display");

}  // namespace

bool SettleInfoHandler::checkShopCartOrderInfoEmpty(const std::optional<ShopCartOrderInfoMessage>& message)
{
    return checkShopCartOrderInfoEmpty(message ? &*message : nullptr);
}

bool SettleInfoHandler::checkShopCartOrderInfoEmpty(const ShopCartOrderInfoMessage* message)
{
    if (message == nullptr) return true;
    const bool noGoods = !message->commodities.has_value() || message->commodities->empty();
    // The total and the points are not looked at: a message that carries only those still counts
    // as empty.
    return noGoods && blank(message->memberPhone) && blank(message->deskNumber) && blank(message->cardNumber) &&
           blank(message->waiterName);
}

QString SettleInfoHandler::getSettlePayWayName(std::optional<int64_t> payType)
{
    const PaymentModeRow* mode = SettleCodes::modeOfSubScreenPayType(payType);
    return mode != nullptr ? trKey(QString::fromLatin1(mode->ticketTextKey)) : QString();
}

QString SettleInfoHandler::getSettlePayWayImage(std::optional<int64_t> payType)
{
    const PaymentModeRow* mode = SettleCodes::modeOfSubScreenPayType(payType);
    // The enumeration value is the index, so the order of the pictures must follow it.
    return mode != nullptr ? QString::fromLatin1(kDisplayPayWayImages[static_cast<std::size_t>(mode->mode)])
                           : QString();
}

QString SettleInfoHandler::formatAmount(std::optional<double> amount)
{
    return QStringLiteral("¥") + Amount::fromReal(amount.value_or(0)).toMoneyText();
}

QString SettleInfoHandler::formatCount(const SettleOrderGoodsInfo& goods)
{
    if (!goods.count) return QStringLiteral("0");
    // A count of 1.5 gives "1.500" for weighed goods and "1.50" for others.
    const int decimals = GoodsTypes::weighed(goods.type) ? Amount::kWeightDecimals : Amount::kMoneyDecimals;
    return Amount::fromReal(*goods.count).toFixed(decimals);
}
