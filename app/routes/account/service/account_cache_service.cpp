/*
 * Copies a login answer, and later a shop record, into SpUtil field by field, and keeps a JSON
 * copy of each whole record beside the single keys. Both savers write their keys first and call
 * HttpManager last, because those calls take no arguments and so cannot be handed the new values.
 * A login alone does not set `isLogin`; that happens with the shop keys.
 */
#include "routes/account/service/account_cache_service.h"

#include "common/common_log_printer.h"
#include "http/http_manager.h"
#include "models/account_model.h"
#include "models/shop_model.h"
#include "utils/sp_util.h"

namespace {

std::optional<QString> qtext(const JText& value)
{
    // An absent field stays nullopt, so putString can tell it from an empty text.
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

}  // namespace

QString AccountCacheService::loginInfoText(const LoginModel& login, const QString& phone)
{
    // The edits go to a copy; the caller's record keeps its own user name and token.
    LoginModel kept = login;
    kept.userName = phone.toStdString();
    kept.accessToken.reset();
    return QString::fromStdString(JsonText::dump(kept.toJson()));
}

void AccountCacheService::saveLoginInfo(const LoginModel& login, const QString& phone)
{
    SpUtil::putString(QStringLiteral("lastLoginUserAccount"), phone);
    SpUtil::putString(QStringLiteral("account"), phone);
    SpUtil::putInt(QStringLiteral("userId"), login.userId);
    SpUtil::putString(QStringLiteral("userName"), qtext(login.name));
    SpUtil::putString(QStringLiteral("userPhone"), phone);
    SpUtil::putString(QStringLiteral("userHeaderImageUrl"), qtext(login.headImageUrl));
    SpUtil::putString(QStringLiteral("accessToken"), qtext(login.accessToken));
    SpUtil::putString(QStringLiteral("userLoginInfo"), loginInfoText(login, phone));
    HttpManager::instance().setCookies();
}

void AccountCacheService::saveShopInfo(const std::optional<ShopInfoModel>& shop)
{
    // Without a shop the keys of an earlier one stay as they are.
    if (!shop) return;
    SpUtil::putInt(QStringLiteral("hqId"), shop->hq_id);
    SpUtil::putInt(QStringLiteral("shopId"), shop->shop_id);
    SpUtil::putString(QStringLiteral("shopName"), qtext(shop->shop_name));
    SpUtil::putString(QStringLiteral("shopShortName"), qtext(shop->short_name));
    SpUtil::putString(QStringLiteral("shopLogoUrl"), qtext(shop->logo_url));
    SpUtil::putBool(QStringLiteral("isChain"), shop->isChain);
    // Only the value 1 makes an admin; any other value stores false.
    SpUtil::putBool(QStringLiteral("isAdmin"), shop->isBoss == 1);
    SpUtil::putString(QStringLiteral("userRoleName"), qtext(shop->roleName));
    SpUtil::putBool(QStringLiteral("isLogin"), true);
    SpUtil::putString(QStringLiteral("shopInfo"), QString::fromStdString(JsonText::dump(shop->toJson())));
    CommonLogPrinter::printCurrentCacheBindShopInfo();
    HttpManager::instance().onRefreshCookies();
}
