/*
 * Sends the shop-settings requests and hands back their JSON answers uninterpreted. Most reads go
 * through getForShop as GET requests with the shop parameters, while generating a plate and asking
 * for the petty-cash status are POST requests. No error is caught here, so a failure reaches
 * whoever awaits the task.
 */
#include "routes/common/service/shop_settings_service.h"

#include <QString>

#include "http/http_manager.h"
#include "routes/common/service/config_request.h"

namespace {

QCoro::Task<jsonmap::Json> getForShop(QString path)
{
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(), std::move(path), ConfigRequest::shopParams());
}

}  // namespace

QCoro::Task<jsonmap::Json> ShopSettingsService::queryButtonList()
{
    return getForShop(QStringLiteral("api/es-server/button/buttonList"));
}

QCoro::Task<jsonmap::Json> ShopSettingsService::queryMobilePayConfiguration()
{
    return getForShop(QStringLiteral("api/es-server/shopCode/getByShopId"));
}

QCoro::Task<jsonmap::Json> ShopSettingsService::queryNumberPlateStatus()
{
    return getForShop(QStringLiteral("api/es-server/shopSettings/getShopNumberPlateStatus"));
}

QCoro::Task<jsonmap::Json> ShopSettingsService::generateNumberPlate()
{
    return HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/es-server/shopSettings/generateShopNumberPlate"), nullptr, ConfigRequest::shopParams());
}

QCoro::Task<jsonmap::Json> ShopSettingsService::queryShopInfo()
{
    return getForShop(QStringLiteral("api/es-server/shop/findShopInfoByShopId"));
}

QCoro::Task<jsonmap::Json> ShopSettingsService::queryPettyCashStatus()
{
    // Unlike the other requests here, this one passes no shop parameters.
    return HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/es-server/handover/getPettyCashStatus"));
}
