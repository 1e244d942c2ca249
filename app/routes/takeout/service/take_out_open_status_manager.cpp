/*
 * Asks the back end whether take-out is opened and hands the answer to a callback, so that callers
 * need not be coroutines themselves.
 */
#include "routes/takeout/service/take_out_open_status_manager.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include "framework/toast_man.h"
#include "http/http_answer.h"
#include "routes/takeout/service/take_out_service.h"
#include "utils/log_util.h"

namespace {

QCoro::Task<> askTakeOutOpenStatus(std::function<void(bool opened)> callback)
{
    auto request = answerOf(TakeOutService::queryOpenStatus());
    const HttpAnswer answer = co_await std::move(request);
    if (answer.error) {
        // Ends without a toast and without running the callback.
        if (TakeOutService::isUntold(*answer.error)) co_return;
        ToastMan::show(answer.error->message);
        if (callback) callback(false);
        co_return;
    }
    MLog::d(QStringLiteral("查询外卖开通状态 = ") + MLog::toLogText(answer.data));
    // The type is checked before the read, so null or any other non-flag counts as not opened.
    if (callback) callback(answer.data.is_boolean() && answer.data.get<bool>());
}

}  // namespace

void TakeOutOpenStatusManager::query(std::function<void(bool opened)> callback)
{
    // Runs on by itself; the task frees itself when it ends.
    askTakeOutOpenStatus(std::move(callback));
}
