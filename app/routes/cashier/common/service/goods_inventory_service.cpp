/*
 * Asks the back end for the stock rows of one barcode and reads them out of its paged answer.
 */
#include "routes/cashier/common/service/goods_inventory_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "models/common_bean.h"

QCoro::Task<std::vector<QueryShopGoodsInventoryBean>> GoodsInventoryService::queryInventory(QString barcode)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["hqId"] = Global::getHqId().value_or(0);
    params["barcode"] = barcode.toStdString();
    // Only this first page is requested, so one call covers at most 1000 rows.
    params["page"] = 1;
    params["size"] = 1000;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QStringLiteral("queryInventory"), QStringLiteral("api/commodity-server/sPcommodity/queryInventory"),
        std::move(params));
    // An answer that isn't an object counts as no stock rows, not as a failure.
    if (!data.is_object()) co_return std::vector<QueryShopGoodsInventoryBean>{};
    co_return PageModel::fromJson(data).items<QueryShopGoodsInventoryBean>();
}
