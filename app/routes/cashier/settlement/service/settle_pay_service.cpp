#include "routes/cashier/settlement/service/settle_pay_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "models/common_bean.h"

const char* const SettlePayService::kCashPaidPath = "api/order-server/offline/cashPaid";
const char* const SettlePayService::kBalancePaidPath = "api/order-server/offline/balancePaid";
const char* const SettlePayService::kCreditCashPaidPath = "api/order-server/credit/cashPaid";
const char* const SettlePayService::kRefundPath = "api/order-server/offline/refund";

QCoro::Task<jsonmap::Json> SettlePayService::cashPaid(SettleMakeOrderParam request)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QLatin1String(kCashPaidPath), request.toJson());
}

QCoro::Task<jsonmap::Json> SettlePayService::balancePaid(SettleMakeOrderParam request)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QLatin1String(kBalancePaidPath), request.toJson());
}

QCoro::Task<jsonmap::Json> SettlePayService::creditCashPaid(SettleMakeOrderParam request)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QLatin1String(kCreditCashPaidPath), request.toJson());
}

QCoro::Task<jsonmap::Json> SettlePayService::refund(RefundSettleMakeOrderParam request)
{
    return HttpManager::instance().postAsync<jsonmap::Json>(QLatin1String(kRefundPath), request.toJson());
}

QCoro::Task<std::vector<SignBillPersonBean>> SettlePayService::signBillPersons()
{
    jsonmap::Json params = jsonmap::Json::object();
    if (const auto shopId = Global::getShopId()) params["shopId"] = *shopId;
    params["page"] = 1;
    params["size"] = 9999;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/credit/list"), params);
    if (data.is_null()) co_return std::vector<SignBillPersonBean>{};
    co_return PageModel::fromJson(data).items<SignBillPersonBean>();
}

QCoro::Task<jsonmap::Json> SettlePayService::memberAttrConfiguration()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(), QStringLiteral("api/es-server/weChatMember/getForm"));
}

QCoro::Task<jsonmap::Json> SettlePayService::memberConsumeStatistics(int64_t memberId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["memberId"] = memberId;
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/offline/findOrderAmountByMember"), params);
}

QCoro::Task<jsonmap::Json> SettlePayService::memberRechargeStatistics(int64_t memberId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["memberId"] = memberId;
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/shop/balance/getTotalRecharge"), params);
}
