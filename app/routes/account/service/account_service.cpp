/*
 * Turns each account action into one HttpManager request and hands the answer's JSON back without
 * looking into it. A failed request reaches the awaiting caller as an exception, except in
 * agreementText, which logs it and yields no text.
 */
#include "routes/account/service/account_service.h"

#include <exception>

#include "http/http_manager.h"
#include "utils/log_util.h"

QCoro::Task<jsonmap::Json> AccountService::login(QString phone, QString password)
{
    jsonmap::Json body = jsonmap::Json::object();
    body["username"] = phone.toStdString();
    body["password"] = password.toStdString();
    co_return co_await HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/login"), std::move(body));
}

// The form goes out as it came: nothing is checked or added here, so the page must have filled it
// completely.
QCoro::Task<jsonmap::Json> AccountService::registerAccount(jsonmap::Json form)
{
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/register"), std::move(form));
    co_return co_await std::move(request);
}

QCoro::Task<jsonmap::Json> AccountService::requestVerifyCode(QString mobile, int type, QString deviceModel)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["mobile"] = mobile.toStdString();
    params["type"] = type;
    params["deviceModel"] = deviceModel.toStdString();
    // Not a coroutine: the client's own task is handed on. The values travel as the third
    // argument, with a null body.
    return HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/captcha"), nullptr, std::move(params));
}

QCoro::Task<jsonmap::Json> AccountService::resetPassword(jsonmap::Json form)
{
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(QStringLiteral("api/resetPwd"), std::move(form));
    co_return co_await std::move(request);
}

QCoro::Task<std::optional<QString>> AccountService::agreementText()
{
    try {
        auto request = HttpManager::instance().getRawData();
        co_return co_await std::move(request);
    } catch (const std::exception& error) {
        // After logging, control leaves the handler and reaches the nullopt below.
        MLog::d(QStringLiteral("用户协议 获取失败 ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}
