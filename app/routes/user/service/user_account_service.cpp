/*
 * Builds one request for each account operation and awaits it. Answers come back as undecoded
 * JSON, so reading them is the caller's task, and a failure leaves the coroutine as an exception.
 * Changes that carry a password use the request body, while the code check and the phone change
 * use request parameters.
 */
#include "routes/user/service/user_account_service.h"

#include "http/http_manager.h"

QCoro::Task<jsonmap::Json> UserAccountService::queryAccountInfo(std::optional<int64_t> userId)
{
    jsonmap::Json params = jsonmap::Json::object();
    // Without an id the key is left out altogether; no null is sent in its place.
    if (userId) params["userId"] = *userId;
    auto request = HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QStringLiteral("api/es-server/employee/accountInfo"), std::move(params));
    co_return co_await std::move(request);
}

QCoro::Task<jsonmap::Json> UserAccountService::resetPassword(QString phone, QString password, QString code)
{
    jsonmap::Json body = jsonmap::Json::object();
    // The phone number serves as the account's user name.
    body["username"] = phone.toStdString();
    body["password"] = password.toStdString();
    body["captcha"] = code.toStdString();
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/resetPwd"), std::move(body));
    co_return co_await std::move(request);
}

QCoro::Task<jsonmap::Json> UserAccountService::verifyCode(QString phone, QString code)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["mobile"] = phone.toStdString();
    params["captcha"] = code.toStdString();
    // The null second argument is the body; the values go in the third, as parameters.
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/captcha/verifyCaptcha"),
                                                                    nullptr, std::move(params));
    co_return co_await std::move(request);
}

QCoro::Task<jsonmap::Json> UserAccountService::changePhone(QString newPhone, QString code)
{
    jsonmap::Json params = jsonmap::Json::object();
    // Only the new number is sent, so the request itself does not say which account is to change.
    params["newUserName"] = newPhone.toStdString();
    params["captcha"] = code.toStdString();
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/updateUserName"), nullptr,
                                                                    std::move(params));
    co_return co_await std::move(request);
}

QCoro::Task<> UserAccountService::logout()
{
    auto request = HttpManager::instance().postAsync<void>(QStringLiteral("api/logout"));
    co_await std::move(request);
}
