/*
 * Writes a block of cached shop and device values to the debug log, with the same title line above
 * and below it. The shop keys are read straight from the preference store through rawText(), the
 * device id through Global.
 */
#include "common/common_log_printer.h"

#include "common/global.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

namespace {

// The stored value as it stands: a text without quotes, "null" when absent.
QString rawText(const char* key)
{
    const jsonmap::Json v = SpUtil::get(QString::fromLatin1(key));
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(JsonText::dump(v));
}

}  // namespace

void CommonLogPrinter::printCurrentCacheBindShopInfo()
{
    // Tested first, so that with logging off neither the store is read nor any text built.
    if (!MLog::isEnabled()) return;
    const QString title = QStringLiteral("打印当前缓存中账号绑定的店铺信息 >>>>>>>>>>>>>>>>>");
    MLog::d(title);
    for (const char* key :
         {"hqId", "shopId", "shopName", "shopShortName", "isChain", "isAdmin", "userRoleName", "isLogin"})
        MLog::d(QStringLiteral("## %1 = %2").arg(QString::fromLatin1(key), rawText(key)));
    MLog::d(QStringLiteral("## deviceId = ") + Global::getDeviceId().value_or(QStringLiteral("null")));
    MLog::d(QStringLiteral("## deviceIdWithBase64 = ") + Global::getDeviceIdWithBase64Encode());
    MLog::d(title);
}
