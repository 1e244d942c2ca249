/*
 * Turns each take-out operation into one HTTP request through HttpManager and hands back the task
 * that yields its JSON. Nothing is parsed or kept between calls: the awaiting caller maps the data
 * to a model and handles the HttpError. isUntold is the shared test such callers put to an error
 * before showing it.
 */
#include "routes/takeout/service/take_out_service.h"

#include <QString>

#include "http/http_error.h"
#include "http/http_manager.h"
#include "models/order_model.h"
#include "models/take_out_model.h"

QCoro::Task<jsonmap::Json> TakeOutService::queryOpenStatus()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(),
                                                           QStringLiteral("/api/es-server/wechat/getMiniproparm"));
}

QCoro::Task<jsonmap::Json> TakeOutService::querySetting()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/wechat/getMiniproparmSetting"));
}

// This is a plain function, not a coroutine, so param is read before the task is returned and need
// not outlive the call.
QCoro::Task<jsonmap::Json> TakeOutService::queryOrders(const QueryTakeOutOrdersParam& param)
{
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/takeOutOrder/list-take-out-food-order"), param.toJson());
}

QCoro::Task<jsonmap::Json> TakeOutService::queryOrderInfo(const QString& orderNo)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["orderNo"] = orderNo.toStdString();
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/takeOutOrder/get-take-out-food-order-info"), std::move(params));
}

QCoro::Task<jsonmap::Json> TakeOutService::acceptOrRefuse(const QString& orderNo, Decision decision)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["orderNo"] = orderNo.toStdString();
    // The enum's numbers are what is sent: accept goes out as 1 and refuse as 2, so renumbering
    // Decision changes the request.
    params["optState"] = static_cast<int>(decision);
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse"),
        std::move(params));
}

QCoro::Task<jsonmap::Json> TakeOutService::confirmPickUp(const QString& orderNo)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["orderNo"] = orderNo.toStdString();
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/takeOutOrder/user-pick-up-goods"), std::move(params));
}

QCoro::Task<jsonmap::Json> TakeOutService::refundOriginalWay(const RefundSettleMakeOrderParam& param)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/order-server/offline/refund"),
                                                            param.toJson());
}

QCoro::Task<jsonmap::Json> TakeOutService::stopRefund(const QString& orderNo)
{
    jsonmap::Json params = jsonmap::Json::object();
    // The number goes under refundOrderNo here, where the other calls with a number use orderNo.
    params["refundOrderNo"] = orderNo.toStdString();
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/takeOutOrder/take-out-food-stop-refund-order"), std::move(params));
}

bool TakeOutService::isUntold(const HttpError& error)
{
    // An error without a code matches neither mark below, so it is one to be shown.
    const QString code = error.code.value_or(QString());
    return code == QStringLiteral("-1") || code == QStringLiteral("CANCEL");
}
