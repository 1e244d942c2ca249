/*
 * Turns typed arguments into parameters, path segments or JSON bodies for the shared HttpManager,
 * and its answers into models. The reads return what they parsed, the writes only finish. Nothing
 * is caught or kept between calls, so an error of the request goes straight to whoever awaits the
 * task.
 */
#include "routes/cashier/restaurant/service/desk_order_service.h"

#include <QString>

#include "http/http_manager.h"

QCoro::Task<std::vector<DeskCategoryModel>> DeskOrderService::shopAreaList(int64_t shopId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = shopId;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("/api/es-server/shopArea/shopAreaList"), params);
    std::vector<DeskCategoryModel> areas;
    // An answer that is not an array, such as null, gives an empty list and no error, so a caller
    // cannot tell it from a shop without areas.
    if (data.is_array())
        for (const jsonmap::Json& area : data) areas.push_back(DeskCategoryModel::fromJson(area));
    co_return areas;
}

QCoro::Task<PageModel> DeskOrderService::deskList(QueryDeskListParam query)
{
    co_return co_await HttpManager::instance().getAsync<PageModel>(
        QString(), QStringLiteral("/api/es-server/desk/deskList"), query.toJson());
}

QCoro::Task<std::vector<DeskOrderModel>> DeskOrderService::findPreOrders(int64_t shopId, int64_t tableId,
                                                                         bool fictitious)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = shopId;
    params["tableId"] = tableId;
    params["isFictitious"] = fictitious;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("/api/order-server/preOrder/find"), params);
    std::vector<DeskOrderModel> orders;
    // As with the areas, anything but an array counts as no pre-orders.
    if (data.is_array())
        for (const jsonmap::Json& order : data) orders.push_back(DeskOrderModel::fromJson(order));
    co_return orders;
}

QCoro::Task<> DeskOrderService::savePreOrders(std::vector<MakeDeskOrderParam> orders)
{
    // Made an array from the start, so that an empty list is posted as [] and not as null.
    jsonmap::Json body = jsonmap::Json::array();
    for (const MakeDeskOrderParam& order : orders) body.push_back(order.toJson());
    co_await HttpManager::instance().postAsync<void>(QStringLiteral("/api/order-server/preOrder/save"), body);
}

QCoro::Task<> DeskOrderService::deleteAll(int64_t shopId, int64_t tableId)
{
    // Shop 3 and table 12 give a path ending in deleteAll/3/12.
    const QString path = QStringLiteral("/api/order-server/preOrder/deleteAll/%1/%2").arg(shopId).arg(tableId);
    co_await HttpManager::instance().patchAsync<void>(path);
}

// `desk` is a reference, but it is read only before the first suspension, so it need not outlive
// the request.
QCoro::Task<> DeskOrderService::updateDeskId(int64_t oldDeskId, const DeskModel& desk)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["oldDeskId"] = oldDeskId;
    // An unset field goes in as JSON null, so the four keys of the new table are there in each
    // case.
    params["deskId"] = desk.id ? jsonmap::Json(*desk.id) : jsonmap::Json();
    params["deskName"] = desk.deskName ? jsonmap::Json(*desk.deskName) : jsonmap::Json();
    params["areaId"] = desk.areaId ? jsonmap::Json(*desk.areaId) : jsonmap::Json();
    params["areaName"] = desk.areaName ? jsonmap::Json(*desk.areaName) : jsonmap::Json();
    // The values travel as parameters, the third argument; the body stays null, whereas editStatus
    // passes its JSON as the body.
    co_await HttpManager::instance().patchAsync<void>(QStringLiteral("/api/order-server/preOrder/updateDeskId"),
                                                      nullptr, params);
}

QCoro::Task<> DeskOrderService::editStatus(jsonmap::Json body)
{
    co_await HttpManager::instance().patchAsync<void>(QStringLiteral("/api/es-server/desk/editStatus"),
                                                      std::move(body));
}
