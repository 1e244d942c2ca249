#include "routes/subscreen/settle_info_handler.h"

#include "framework/translations.h"
#include "models/amount.h"

namespace {

bool blank(const std::optional<std::string>& text)
{
    return !text.has_value() || text->empty();
}

struct PayWay {
    const char* nameKey;
    const char* image;
};

const PayWay kPayWays[] = {
    {"str_xianjinzhifu", "images/icon_xianjin.png"}, {"str_shoujizhifu", "images/icon_saoma.png"},
    {"str_chuzhizhifu", "images/icon_chuzhi.png"},   {"str_qiandanzhifu", "images/icon_qiandan.png"},
    {"str_shuakazhifu", "images/icon_shuaka.png"},
};

const PayWay* payWayOf(std::optional<int64_t> payType)
{
    if (!payType || *payType < 1 || *payType > 5) return nullptr;
    return &kPayWays[*payType - 1];
}

} // namespace

bool SettleInfoHandler::checkShopCartOrderInfoEmpty(const std::optional<ShopCartOrderInfoMessage>& message)
{
    if (!message) return true;
    const bool noGoods = !message->commodities.has_value() || message->commodities->empty();
    return noGoods && blank(message->memberPhone) && blank(message->deskNumber) && blank(message->cardNumber) &&
           blank(message->waiterName);
}

QString SettleInfoHandler::getSettlePayWayName(std::optional<int64_t> payType)
{
    const PayWay* way = payWayOf(payType);
    return way != nullptr ? trKey(QString::fromLatin1(way->nameKey)) : QString();
}

QString SettleInfoHandler::getSettlePayWayImage(std::optional<int64_t> payType)
{
    const PayWay* way = payWayOf(payType);
    return way != nullptr ? QString::fromLatin1(way->image) : QString();
}

QString SettleInfoHandler::formatAmount(std::optional<double> amount)
{
    return QStringLiteral("¥") + Amount::fromReal(amount.value_or(0)).toMoneyText();
}

QString SettleInfoHandler::formatCount(const SettleOrderGoodsInfo& goods)
{
    if (!goods.count) return QStringLiteral("0");
    const int decimals = goods.type.value_or(0) == 2 ? Amount::kWeightDecimals : Amount::kMoneyDecimals;
    return Amount::fromReal(*goods.count).toFixed(decimals);
}
