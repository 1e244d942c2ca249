/*
 * Wraps the back end's calls for mobile and card payments as awaitable tasks: each builds its JSON
 * parameters, awaits the answer and reads it. The order made by createNoPaidOrder() supplies the
 * id and number that the later status, charge and confirm calls take. An answer of an unexpected
 * shape becomes an empty result, while a failed request leaves the task as an exception. Requests
 * with their own time-out go through payGetWithTimeOut(), which turns the callback style into an
 * awaited one.
 */
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"

#include <memory>
#include <utility>
#include <variant>

#include "common/global.h"
#include "framework/completer.h"
#include "http/http_manager.h"

namespace {

using PayJson = jsonmap::Json;

// A status or flag that the back end sends as a number or as a text of digits.
std::optional<int64_t> payCodeOf(const PayJson& value)
{
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // A real number counts only when it is whole: 1.0 gives 1, while 1.5 gives none.
        if (real == static_cast<double>(static_cast<int64_t>(real))) return static_cast<int64_t>(real);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        // Blanks around the digits are ignored, so " 1 " gives 1. A text that is empty or not a
        // whole number falls through to none.
        const qint64 number = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

PayJson payIdOrNull(const std::optional<int64_t>& id)
{
    // A missing id is sent as an explicit JSON null, so the key is still in the request.
    return id ? PayJson(*id) : PayJson();
}

// A GET whose time-out is its own (only the callback style takes one per
// request): the answer's data, or HttpError.
QCoro::Task<PayJson> payGetWithTimeOut(QString path, PayJson params, std::chrono::milliseconds timeOut)
{
    using Outcome = std::variant<PayJson, HttpError>;
    // Both callbacks hold a copy of this completer, and whichever one is called ends the await
    // below. The result is either the data or the error.
    Completer<Outcome> answered;
    HttpManager::instance().get(
        path, [answered](const PayJson& data) mutable { answered.complete(Outcome{data}); },
        [answered](const HttpError& error) mutable { answered.complete(Outcome{error}); }, std::move(params),
        static_cast<int>(timeOut.count()));
    Outcome outcome = co_await answered;
    // The error arrives as a value and is thrown only here, inside the coroutine, so it reaches
    // the awaiting caller instead of escaping from the HTTP callback.
    if (auto* error = std::get_if<HttpError>(&outcome)) throw *error;
    co_return std::get<PayJson>(std::move(outcome));
}

}  // namespace

QCoro::Task<std::optional<SettleOrderInfoBean>> MobileCardPayService::createNoPaidOrder(SettleMakeOrderParam request)
{
    auto call = HttpManager::instance().postAsync<std::optional<SettleOrderInfoBean>>(
        QStringLiteral("api/order-server/offline/noPaid"), request.toJson());
    co_return co_await std::move(call);
}

QCoro::Task<std::optional<QString>> MobileCardPayService::queryScanQrCodeUrl(int64_t orderId)
{
    PayJson params = PayJson::object();
    params["hqId"] = payIdOrNull(Global::getHqId());
    params["shopId"] = payIdOrNull(Global::getShopId());
    params["orderId"] = orderId;
    params["orderType"] = "OFFLINE";
    params["sn"] = Global::getDeviceIdWithBase64Encode().toStdString();
    params["isOtherPayChannel"] = false;
    auto call = HttpManager::instance().getAsync<PayJson>(
        QString(), QStringLiteral("api/pay-server/chargeQrCode/getScanQRCode"), std::move(params));
    const PayJson data = co_await std::move(call);
    // Data that is no object, and a url that is missing, not a text or empty, all end as none, so
    // a caller that gets a value has a non-empty address.
    if (!data.is_object()) co_return std::nullopt;
    const auto url = data.find("url");
    if (url == data.end() || !url->is_string() || url->get<std::string>().empty()) co_return std::nullopt;
    co_return QString::fromStdString(url->get<std::string>());
}

QCoro::Task<std::optional<int64_t>> MobileCardPayService::queryOrderPayStatus(
    QString orderNo, std::optional<std::chrono::milliseconds> timeOut)
{
    PayJson params = PayJson::object();
    params["orderNo"] = orderNo.toStdString();
    const QString path = QStringLiteral("api/order-server/offline/getOrderPayStatus");
    PayJson data;
    // Only the callback style accepts a time-out per request, hence the two routes; both leave the
    // same kind of data behind.
    if (timeOut) {
        auto call = payGetWithTimeOut(path, std::move(params), *timeOut);
        data = co_await std::move(call);
    } else {
        auto call = HttpManager::instance().getAsync<PayJson>(QString(), path, std::move(params));
        data = co_await std::move(call);
    }
    // The answer's data is itself the status, not an object around it: 1 and "1" both give 1, and
    // null gives none.
    co_return payCodeOf(data);
}

QCoro::Task<std::optional<int64_t>> MobileCardPayService::queryOrderIsPay(int64_t orderId)
{
    auto call = HttpManager::instance().getAsync<PayJson>(QString(), QStringLiteral("api/order-server/offline/id/") +
                                                                         QString::number(orderId));
    const PayJson data = co_await std::move(call);
    if (!data.is_object()) co_return std::nullopt;
    const auto isPay = data.find("isPay");
    // Details without a paid flag are details of an unpaid order.
    if (isPay == data.end()) co_return int64_t(0);
    // A flag that cannot be read also counts as 0, so doubt means unpaid. None is left for an
    // answer without details.
    co_return payCodeOf(*isPay).value_or(0);
}

QCoro::Task<> MobileCardPayService::confirmReceipt(int64_t orderId, int64_t point)
{
    PayJson params = PayJson::object();
    params["id"] = orderId;
    params["point"] = point;
    // The answer's data is not looked at: the confirmation counts as accepted when the await
    // returns without an exception.
    auto call = HttpManager::instance().getAsync<void>(QString(), QStringLiteral("api/order-server/offline/phonePaid"),
                                                       std::move(params));
    co_await std::move(call);
}

// Order and code are taken by value, so the coroutine owns them while it is suspended; references
// could outlive what the caller passed.
QCoro::Task<> MobileCardPayService::chargeCustomerCode(SettleOrderInfoBean order, QString authCode)
{
    PayJson body = PayJson::object();
    // The amount charged is the order's paidAmount, not its total. If it is absent the request
    // carries null, not 0.
    body["amt"] = order.paidAmount ? PayJson(*order.paidAmount) : PayJson();
    body["authCode"] = authCode.toStdString();
    body["operatorId"] = payIdOrNull(Global::getUserId());
    body["trmNo"] = Global::getDeviceIdWithBase64Encode().toStdString();
    body["ordId"] = payIdOrNull(order.id);
    body["ordNo"] = order.orderNo ? PayJson(*order.orderNo) : PayJson();
    body["scene"] = "1";
    body["storeId"] = payIdOrNull(Global::getShopId());
    body["hqId"] = payIdOrNull(Global::getHqId());
    body["isOtherPayChannel"] = false;
    body["isReform"] = true;
    auto call =
        HttpManager::instance().postAsync<void>(QStringLiteral("api/pay-server/pay/passiveSweepPay"), std::move(body));
    // Returning normally means the charge was accepted. A customer who still has to confirm
    // arrives as an exception, so callers must check its code before treating it as a refusal.
    co_await std::move(call);
}

QCoro::Task<> MobileCardPayService::waitCustomerPayment(QString orderNo, std::chrono::milliseconds timeOut)
{
    PayJson params = PayJson::object();
    params["orderNo"] = orderNo.toStdString();
    auto call =
        payGetWithTimeOut(QStringLiteral("api/pay-server/pay/getOrderInfoByOrderNo"), std::move(params), timeOut);
    // The answer's data is dropped, so a normal return says only that the back end answered in
    // time. The caller still has to ask for the pay status.
    co_await std::move(call);
}

QCoro::Task<std::vector<CardPayBankModel>> MobileCardPayService::queryCardPayBanks()
{
    auto call = HttpManager::instance().getAsync<PayJson>(QString(),
                                                          QStringLiteral("api/order-server/bank/get-shop-bank-list"));
    const PayJson data = co_await std::move(call);
    std::vector<CardPayBankModel> banks;
    // Data that is no list gives no banks rather than an error, and entries that are not objects
    // are skipped below without disturbing the order of the rest.
    if (!data.is_array()) co_return banks;
    for (const PayJson& item : data)
        if (item.is_object()) banks.push_back(CardPayBankModel::fromJson(item));
    co_return banks;
}
