/*
 * Asks the back end for goods and hot keys as coroutines, turning the answers into models. Both
 * calls take the shop from Global when they start and send their requests under one shared tag.
 */
#include "routes/setting/es_balance/es_balance_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "models/common_bean.h"

#include <nlohmann/json.hpp>

namespace {
const QString kScaleTag = QStringLiteral("esBalance");
}

QCoro::Task<std::vector<GoodsInfo>> EsBalanceService::queryWeighedGoods()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["page"] = 1;
    params["size"] = 9999;
    // A missing head-office or shop id is put in as JSON null, so the key is present either way.
    params["hqId"] = Global::getHqId() ? jsonmap::Json(*Global::getHqId()) : jsonmap::Json();
    params["isHq"] = false;
    params["shopId"] = Global::getShopId() ? jsonmap::Json(*Global::getShopId()) : jsonmap::Json();
    params["type"] = 2;
    params["systemType"] = 1;
    auto request =
        HttpManager::instance().getAsync<PageModel>(kScaleTag, QString::fromLatin1(kGoodsPath), std::move(params));
    const PageModel page = co_await request;
    co_return page.items<GoodsInfo>();
}

QCoro::Task<std::vector<WeightGoodsHotkeyModel>> EsBalanceService::queryHotKeys()
{
    // The shop id is the last part of the path, not a parameter; without a shop the path ends at
    // the slash.
    const QString path =
        QString::fromLatin1(kHotKeyPath) + (Global::getShopId() ? QString::number(*Global::getShopId()) : QString());
    jsonmap::Json params = jsonmap::Json::object();
    params["size"] = kHotKeyPageSize;
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(kScaleTag, path, std::move(params));
    const jsonmap::Json data = co_await request;
    std::vector<WeightGoodsHotkeyModel> hotKeys;
    // Checked first because iterating a JSON object would walk its values as if they were hot
    // keys.
    if (!data.is_array()) co_return hotKeys;
    for (const jsonmap::Json& item : data) hotKeys.push_back(WeightGoodsHotkeyModel::fromJson(item));
    co_return hotKeys;
}
