/*
 * Fetches the shop's record and stores its full and short names as preferences, leaving both
 * untouched when the answer is null or the request fails.
 */
#include "routes/common/service/shop_info_query_service.h"

#include "models/shop_model.h"
#include "routes/common/service/config_request.h"
#include "routes/common/service/shop_settings_service.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

QCoro::Task<> ShopInfoQueryService::doQueryAsync()
{
    try {
        auto request = ShopSettingsService::queryShopInfo();
        const jsonmap::Json data = co_await std::move(request);
        if (!data.is_null()) {
            const ShopInfoBean shop = ShopInfoBean::fromJson(data);
            // A name missing from the answer is stored as empty text, so it replaces the earlier
            // name instead of keeping it.
            SpUtil::putString(QStringLiteral("shopName"), QString::fromStdString(shop.name.value_or(std::string())));
            SpUtil::putString(QStringLiteral("shopShortName"),
                              QString::fromStdString(shop.short_name.value_or(std::string())));
        }
        MLog::d(QStringLiteral("查询店铺信息请求成功 ::: ") + MLog::toLogText(data));
    } catch (...) {
        ConfigRequest::reportAnyError(QStringLiteral("查询店铺信息请求失败 ::: "), std::current_exception());
    }
}
