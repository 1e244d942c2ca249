/*
 * Fetches the data of the order tab as coroutines that keep no state between calls. The list and
 * the single order come back in the type the caller gets, while a sign bill arrives in another
 * shape and is converted first. The member lookup is passed on to the member service.
 */
#include "routes/order/service/order_service.h"

#include "enums/order_codes.h"
#include "http/http_manager.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/member/service/member_service.h"

QCoro::Task<PageModel> OrderService::offlineOrders(QueryOfflineOrdersParam query)
{
    co_return co_await HttpManager::instance().getAsync<PageModel>(
        QString(), QStringLiteral("api/order-server/offline/list"), query.toJson());
}

QCoro::Task<std::optional<OrderDetailBean>> OrderService::orderById(int64_t orderId)
{
    co_return co_await HttpManager::instance().getAsync<std::optional<OrderDetailBean>>(
        QString(), QStringLiteral("api/order-server/offline/id/") + QString::number(orderId));
}

QCoro::Task<std::optional<OrderDetailBean>> OrderService::signBillOrder(int64_t orderId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["orderId"] = orderId;
    params["orderType"] = OrderListType::signBill;
    const std::optional<OrderDetailVO> answer = co_await HttpManager::instance().getAsync<std::optional<OrderDetailVO>>(
        QString(), QStringLiteral("api/order-server/orderDetail/offlineOrderDetail"), std::move(params));
    if (!answer) co_return std::nullopt;
    co_return OrderInfoConvert::convertOrderDetailVO2OrderDetailBean(*answer);
}

// The phone is taken by value, so the coroutine owns it while it is suspended and the caller's
// string may go away.
QCoro::Task<std::optional<MemberInfoBean>> OrderService::memberByPhone(QString phone)
{
    co_return co_await MemberService::findByPhone(std::move(phone));
}
