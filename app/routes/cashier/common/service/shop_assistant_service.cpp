/*
 * Fetches the current shop's guides in one request and drops the disabled ones.
 */
#include "routes/cashier/common/service/shop_assistant_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "models/common_bean.h"

QCoro::Task<std::vector<ShopSaleManBean>> ShopAssistantService::queryShoppingGuides()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = Global::getShopId().value_or(0);
    params["page"] = 1;
    // No second page is asked for: this size has to cover the whole shop.
    params["size"] = 9999;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QStringLiteral("assistantList"), QStringLiteral("api/es-server/assistant/assistant-list"), std::move(params));
    std::vector<ShopSaleManBean> guides;
    // An answer that is no object, such as null, gives an empty list.
    if (!data.is_object()) co_return guides;
    // A guide without an enableStatus counts as enabled.
    for (ShopSaleManBean& guide : PageModel::fromJson(data).items<ShopSaleManBean>())
        if (guide.enableStatus.value_or(true)) guides.push_back(std::move(guide));
    co_return guides;
}
