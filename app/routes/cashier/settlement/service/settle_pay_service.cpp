/*
 * Sends the settlement's requests and works out what became of a payment whose answer was lost.
 * Most calls merely pass their parameters to HttpManager and hand back its task. For a failed
 * payment, mayHaveBeenDone tells whether the outcome is open, and findOrderOfEarlierTry searches
 * the shop's orders for the one that the try may have left behind. That search narrows down by
 * time and paid amount from the list, then fetches the details of each remaining row to compare
 * station and line ids.
 */
#include "routes/cashier/settlement/service/settle_pay_service.h"

#include "common/global.h"
#include "enums/order_codes.h"
#include "http/http_manager.h"
#include "models/common_bean.h"
#include "models/amount.h"
#include "utils/date_util.h"
#include "utils/log_util.h"

#include <set>
#include <string>

namespace {

// How far the back end's clock may be from the station's.
constexpr qint64 kClockSlackSeconds = 600;

// The line ids of an order, add-on lines included.
std::set<std::string> orderLineIds(const std::vector<OrderInfoGoodsBean>& lines)
{
    std::set<std::string> ids;
    for (const OrderInfoGoodsBean& line : lines) {
        if (line.addMaterialId && !line.addMaterialId->empty()) ids.insert(*line.addMaterialId);
        // Add-ons hang below their main line, so the function calls itself: a line A with add-ons
        // B and C yields {A, B, C}. Order and repeated ids are lost in the set.
        if (line.charging) {
            const std::set<std::string> addOns = orderLineIds(*line.charging);
            ids.insert(addOns.begin(), addOns.end());
        }
    }
    return ids;
}

// Amounts are compared as money text, which avoids comparing doubles bit by bit. A missing amount
// gives an empty text, so it cannot equal a real one.
QString moneyOf(const std::optional<double>& value)
{
    return value ? Amount::fromReal(*value).toMoneyText() : QString();
}

}  // namespace

const char* const SettlePayService::kCashPaidPath = "api/order-server/offline/cashPaid";
const char* const SettlePayService::kBalancePaidPath = "api/order-server/offline/balancePaid";
const char* const SettlePayService::kCreditCashPaidPath = "api/order-server/credit/cashPaid";
const char* const SettlePayService::kRefundPath = "api/order-server/offline/refund";

// Not a coroutine itself: an exception from toJson leaves at the call, while a failed request
// surfaces when the returned task is awaited. The same holds for the three calls below.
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
    // Asks for one large page, as the page offers the signers in a single scrolling list and does
    // not load more.
    params["size"] = 9999;
    const jsonmap::Json data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/credit/list"), params);
    // No data counts as a shop without signers, not as a failure.
    if (data.is_null()) co_return std::vector<SignBillPersonBean>{};
    co_return PageModel::fromJson(data).items<SignBillPersonBean>();
}

QCoro::Task<jsonmap::Json> SettlePayService::memberAttrConfiguration()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(QString(),
                                                           QStringLiteral("api/es-server/weChatMember/getForm"));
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

bool SettlePayService::mayHaveBeenDone(const HttpError& error)
{
    const QString code = error.code.value_or(QString());
    // These codes leave open whether the request reached the back end, so they count as possibly
    // done. A caller must not simply repeat the payment after a true.
    if (code == QLatin1String("RECEIVE_TIMEOUT") || code == QLatin1String("SEND_TIMEOUT") ||
        code == QLatin1String("HTTP_ERROR") || code == QLatin1String("UNKNOWN") || code == QLatin1String("CANCEL"))
        return true;
    bool number = false;
    const int backEndCode = code.toInt(&number);
    // The number check is needed because toInt gives 0 for text that is no number. 500 and 599
    // count as a server fault, 499 and 600 do not.
    return number && backEndCode >= 500 && backEndCode <= 599;
}

QCoro::Task<std::optional<jsonmap::Json>> SettlePayService::findOrderOfEarlierTry(SettleMakeOrderParam request,
                                                                                  QDateTime firstTry)
{
    // Only the top level of request.details is read, while orderLineIds also descends into
    // add-ons; an add-on must therefore be a line of its own in the request for the two sets to
    // match.
    std::set<std::string> wanted;
    if (request.details)
        for (const OrderGoodsInfoBean& line : *request.details)
            if (line.addMaterialId && !line.addMaterialId->empty()) wanted.insert(*line.addMaterialId);
    const QString paid = moneyOf(request.paidAmount);
    // Without line ids no order can be told apart from another sale.
    if (wanted.empty() || paid.isEmpty()) co_return std::nullopt;

    jsonmap::Json params = jsonmap::Json::object();
    params["page"] = 1;
    params["size"] = 50;
    if (const auto shopId = Global::getShopId()) params["shopId"] = *shopId;
    params["orderType"] = OrderListType::all;
    // The window is widened by 600 seconds at both ends: a first try at 12:00:00, looked up at
    // 12:05:00, searches from 11:50:00 to 12:15:00.
    params["startDate"] = DateUtil::getDateStrByDateTime(firstTry.addSecs(-kClockSlackSeconds)).toStdString();
    params["endDate"] = DateUtil::getDateStrByDateTime(DateUtil::now().addSecs(kClockSlackSeconds)).toStdString();
    auto listCall = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/order-server/offline/list"), std::move(params));
    const jsonmap::Json page = co_await std::move(listCall);
    if (!page.is_object() || !page.contains("list") || !page.at("list").is_array()) co_return std::nullopt;

    for (const jsonmap::Json& item : page.at("list")) {
        std::optional<OfflineOrderSimpleBean> row;
        try {
            row = OfflineOrderSimpleBean::fromJson(item);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("订单列表行无法读取：") + QString::fromUtf8(error.what()));
            // A row that cannot be read is logged and passed over, so it does not hide a match
            // further down. An HttpError is not caught here and ends the search.
            continue;
        }
        // The cheap test comes first: details are fetched one order at a time, and only for rows
        // with an id and the same paid amount.
        if (!row->orderId || moneyOf(row->paidAmount) != paid) continue;
        auto detailsCall = HttpManager::instance().getAsync<jsonmap::Json>(
            QString(), QStringLiteral("api/order-server/offline/id/") + QString::number(*row->orderId));
        const jsonmap::Json details = co_await std::move(detailsCall);
        if (!details.is_object()) continue;
        std::optional<OrderDetailBean> order;
        try {
            order = OrderDetailBean::fromJson(details);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("订单详情无法读取：") + QString::fromUtf8(error.what()));
            continue;
        }
        // Rules an order out only when both sides name a station and the names differ; if either
        // is missing, the line ids decide.
        if (request.macNo && order->macNo && *order->macNo != *request.macNo) continue;
        // The sets must be equal, not merely overlap: with {A, B} wanted, an order of {A} or of
        // {A, B, C} is passed over.
        if (orderLineIds(order->orderOfflineDetail.value_or(std::vector<OrderInfoGoodsBean>{})) != wanted) continue;
        co_return details;
    }
    co_return std::nullopt;
}
