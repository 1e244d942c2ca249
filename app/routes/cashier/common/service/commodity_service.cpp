/*
 * Builds the request JSON for two goods calls and awaits the shared HTTP manager. It keeps no
 * state and catches nothing, so exceptions reach whoever awaits the call.
 */
#include "routes/cashier/common/service/commodity_service.h"

#include "http/http_manager.h"

QCoro::Task<std::vector<CombinedCommodityDetailModel>> CommodityService::queryCombinedGoodsDetails(int64_t id)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["id"] = id;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QStringLiteral("combination"), QStringLiteral("api/commodity-server/combination/getCombinationDetail"),
        std::move(params));
    std::vector<CombinedCommodityDetailModel> parts;
    if (!data.is_array()) co_return parts;
    parts.reserve(data.size());
    // Entries that aren't objects are skipped, which can make the result shorter than the answer;
    // an exception from fromJson ends the whole query.
    for (const jsonmap::Json& item : data)
        if (item.is_object()) parts.push_back(CombinedCommodityDetailModel::fromJson(item));
    co_return parts;
}

QCoro::Task<> CommodityService::saveCommodity(AddCommodityByScanBarCodeParam param)
{
    co_await HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/commodity-server/sPcommodity/save"),
                                                              param.toJson());
}
