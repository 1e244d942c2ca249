/*
 * Gives typed access to the session values that SpUtil holds under fixed key names, and clears
 * them when the session ends. No value is kept in the class itself: a getter asks the store on
 * each call. Most getters hand an absent value on as an empty optional, while the encoded device
 * id and the chain flag put a default in its place.
 */
#include "common/global.h"

#include "utils/sp_util.h"
#include "utils/string_util.h"

std::optional<int64_t> Global::getShopId()
{
    return SpUtil::getInt(QStringLiteral("shopId"));
}
std::optional<int64_t> Global::getHqId()
{
    return SpUtil::getInt(QStringLiteral("hqId"));
}
std::optional<int64_t> Global::getUserId()
{
    return SpUtil::getInt(QStringLiteral("userId"));
}
std::optional<QString> Global::getShopName()
{
    return SpUtil::getString(QStringLiteral("shopName"));
}
std::optional<QString> Global::getUserName()
{
    return SpUtil::getString(QStringLiteral("userName"));
}
std::optional<QString> Global::getUserPhone()
{
    return SpUtil::getString(QStringLiteral("userPhone"));
}
std::optional<QString> Global::getUserRoleName()
{
    return SpUtil::getString(QStringLiteral("userRoleName"));
}
std::optional<QString> Global::getUserHeaderImageUrl()
{
    return SpUtil::getString(QStringLiteral("userHeaderImageUrl"));
}
std::optional<QString> Global::getDeviceId()
{
    return SpUtil::getString(QStringLiteral("deviceId"));
}

QString Global::getDeviceIdWithBase64Encode()
{
    return StringUtil::base64EncodeStr(getDeviceId().value_or(QString()));
}

bool Global::isChain()
{
    // The store's answer is still an optional despite the default, so both spots say false: an
    // unknown shop counts as no chain.
    return SpUtil::getBool(QStringLiteral("isChain"), false).value_or(false);
}

void Global::cleanUserCacheData()
{
    // Names the typed setter that clears a key. A new session key needs a row below with its kind,
    // or it outlives the session; deviceId has none, so the station keeps its identity.
    enum class Kind { text, integer, flag };
    // In this order: texts become "", integers and flags are removed.
    static const std::pair<const char*, Kind> sessionKeys[] = {
        {"userId", Kind::integer},          {"userName", Kind::text},    {"userPhone", Kind::text},
        {"userHeaderImageUrl", Kind::text}, {"accessToken", Kind::text}, {"hqId", Kind::integer},
        {"shopId", Kind::integer},          {"shopName", Kind::text},    {"shopShortName", Kind::text},
        {"shopLogoUrl", Kind::text},        {"isChain", Kind::flag},     {"isAdmin", Kind::flag},
        {"userRoleName", Kind::text},
    };
    for (const auto& [name, kind] : sessionKeys) {
        const QString key = QString::fromLatin1(name);
        switch (kind) {
        case Kind::text: SpUtil::putString(key, std::nullopt); break;
        case Kind::integer: SpUtil::putInt(key, std::nullopt); break;
        case Kind::flag: SpUtil::putBool(key, std::nullopt); break;
        }
    }
    // Written as an explicit false and not removed. It comes last, so the flag keeps its old value
    // until the keys above are cleared.
    SpUtil::putBool(QStringLiteral("isLogin"), false);
}
