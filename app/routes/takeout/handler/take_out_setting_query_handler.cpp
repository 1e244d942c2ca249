/*
 * Fetches the take-out settings in two ways: as a detached coroutine that reports through a
 * callback, and as a task the caller awaits. Both read the answer through the same helper, so null
 * data means no settings rather than an error.
 */
#include "routes/takeout/handler/take_out_setting_query_handler.h"

#include <QString>

#include <exception>
#include <utility>

#include "framework/toast_man.h"
#include "http/http_answer.h"
#include "routes/takeout/service/take_out_service.h"
#include "utils/log_util.h"

namespace {

std::optional<TakeOutSettingModel> settingOf(const jsonmap::Json& data)
{
    if (data.is_null()) return std::nullopt;
    return TakeOutSettingModel::fromJson(data);
}

// The callback is a by-value parameter and so lives in the coroutine's frame until the answer is
// there; the caller need not keep it.
QCoro::Task<> askTakeOutSetting(std::function<void(std::optional<TakeOutSettingModel>)> callback)
{
    auto request = answerOf(TakeOutService::querySetting());
    const HttpAnswer answer = co_await std::move(request);
    if (answer.error) {
        if (TakeOutService::isUntold(*answer.error)) co_return;
        ToastMan::show(answer.error->message);
        if (callback) callback(std::nullopt);
        co_return;
    }
    std::optional<TakeOutSettingModel> setting;
    // Unreadable settings are caught here, so the callback below still runs, with none.
    try {
        setting = settingOf(answer.data);
    } catch (const std::exception& error) {
        ToastMan::showErrorMessage(error);
    }
    if (callback) callback(std::move(setting));
}

}  // namespace

void TakeOutSettingQueryHandler::doQuery(std::function<void(std::optional<TakeOutSettingModel>)> callback)
{
    // Runs on by itself; the task frees itself when it ends.
    askTakeOutSetting(std::move(callback));
}

// Failures of the request and of reading the answer end in the same catch, so neither reaches the
// awaiting caller as an exception.
QCoro::Task<std::optional<TakeOutSettingModel>> TakeOutSettingQueryHandler::doQueryAsync()
{
    try {
        auto request = TakeOutService::querySetting();
        const jsonmap::Json data = co_await request;
        MLog::d(QStringLiteral("外卖设置 = ") + MLog::toLogText(data));
        co_return settingOf(data);
    } catch (const std::exception& error) {
        ToastMan::showErrorMessage(error);
    }
    co_return std::nullopt;
}
