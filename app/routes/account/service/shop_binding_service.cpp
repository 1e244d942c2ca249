/*
 * Builds the back-end requests about shops, invitations and the station's binding. Callers pass
 * little more than a shop id; the station number, phone and user id are read from Global when the
 * request is built. Look-ups return the JSON as received, apart from the binding record, which is
 * parsed. The changing calls other than createShop drop the answer, so finishing without an
 * exception is their only sign of success. EnterShopFlow relies on this when it chains them.
 */
#include "routes/account/service/shop_binding_service.h"

#include "common/global.h"
#include "http/http_manager.h"

const QString ShopBindingService::kNoShopCode = QStringLiteral("1202");
const QString ShopBindingService::kNoInvitationCode = QStringLiteral("1007");
// Compared with HttpError::code in EnterShopFlow, where it turns a failed queryBindInfo into
// "bound to no shop".
const QString ShopBindingService::kNotBoundCode = QStringLiteral("1203");

namespace {

// An absent id is sent as an explicit null, so the key is present in every request that uses this
// helper.
jsonmap::Json bindingIdOrNull(const std::optional<int64_t>& value)
{
    return value ? jsonmap::Json(*value) : jsonmap::Json(nullptr);
}

// Look-up, binding, unbinding and shift all take the number from here, so they name the station in
// the same form.
std::string stationMacNo()
{
    return Global::getDeviceIdWithBase64Encode().toStdString();
}

std::string accountPhone()
{
    // Without a stored phone number the request still goes out, with an empty text as the user
    // name.
    return Global::getUserPhone().value_or(QString()).toStdString();
}

}  // namespace

QCoro::Task<jsonmap::Json> ShopBindingService::queryShopList()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["userName"] = accountPhone();
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/shop/shopListByUserName"), std::move(params));
    // The shape is not checked here; queryShopInfoFromList tests for an array before it walks the
    // entries.
    co_return co_await std::move(request);
}

QCoro::Task<jsonmap::Json> ShopBindingService::queryInvitations()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["userName"] = accountPhone();
    params["clientType"] = 1;
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("/api/es-server/employee/employeeInfo"), std::move(params));
    co_return co_await std::move(request);
}

QCoro::Task<> ShopBindingService::answerInvitation(bool accept, std::optional<int64_t> shopId)
{
    jsonmap::Json body = jsonmap::Json::object();
    body["shopId"] = bindingIdOrNull(shopId);
    body["username"] = accountPhone();
    body["userId"] = bindingIdOrNull(Global::getUserId());
    body["code"] = nullptr;
    // The caller's choice only changes this text; accepting and refusing are otherwise the same
    // request.
    body["status"] = accept ? "EMPLOYEE_STATUS_NEW" : "EMPLOYEE_STATUS_REFUSED";
    auto request = HttpManager::instance().patchAsync<jsonmap::Json>(
        QStringLiteral("/api/es-server/employee/updateStatus"), std::move(body));
    // The answer is dropped, but the await is needed so that a failure reaches the caller.
    co_await std::move(request);
}

QCoro::Task<std::optional<BindedShopInfoModel>> ShopBindingService::queryBindInfo()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["macNo"] = stationMacNo();
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/shop/mac/bindInfo"), std::move(params));
    const jsonmap::Json data = co_await std::move(request);
    // Data that is no object, null included, means no binding and raises no error. An object goes
    // to fromJson, whose exceptions pass to the caller; lookUpBindingBeforePick catches a type
    // error from there as "no shop".
    if (!data.is_object()) co_return std::nullopt;
    co_return BindedShopInfoModel::fromJson(data);
}

QCoro::Task<> ShopBindingService::unbind(std::optional<int64_t> shopId)
{
    jsonmap::Json body = jsonmap::Json::object();
    // This is the shop that holds the station now, not the one to be bound next.
    body["shopId"] = bindingIdOrNull(shopId);
    body["macNo"] = stationMacNo();
    body["status"] = 2;
    auto request = HttpManager::instance().patchAsync<jsonmap::Json>(QStringLiteral("api/es-server/shop/mac/unbundled"),
                                                                     std::move(body));
    co_await std::move(request);
}

// When another binding exists, EnterShopFlow calls unbind first and gets here only after that
// succeeded.
QCoro::Task<> ShopBindingService::bind(std::optional<int64_t> shopId)
{
    jsonmap::Json body = jsonmap::Json::object();
    body["shopId"] = bindingIdOrNull(shopId);
    body["macNo"] = stationMacNo();
    body["status"] = 1;
    body["macType"] = 2;
    body["systemType"] = 2;
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/es-server/shop/mac/bind"),
                                                                    std::move(body));
    co_await std::move(request);
}

QCoro::Task<> ShopBindingService::updateCurrentShop(std::optional<int64_t> shopId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = bindingIdOrNull(shopId);
    // The id travels in the parameters with a null body, unlike bind and unbind, which send theirs
    // in the body.
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/auth/role/updateUserCurrentShopId"), nullptr, std::move(params));
    co_await std::move(request);
}

QCoro::Task<> ShopBindingService::openShift(std::optional<int64_t> shopId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = bindingIdOrNull(shopId);
    // The shift belongs to a shop, a user and a station together; only the shop comes from the
    // caller. The user id is null when Global has none.
    params["userId"] = bindingIdOrNull(Global::getUserId());
    params["macNo"] = stationMacNo();
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/es-server/handover/add/"),
                                                                    nullptr, std::move(params));
    co_await std::move(request);
}

QCoro::Task<jsonmap::Json> ShopBindingService::createShop(jsonmap::Json shop)
{
    // The form is moved into the request unchanged, so its checks must be done before this call.
    auto request =
        HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/es-server/shop/add"), std::move(shop));
    co_return co_await std::move(request);
}
