/*
 * Awaits one request between showing and hiding the loading overlay, and turns its outcome into
 * true or false.
 */
#include "framework/request_step.h"

#include <exception>

#include "framework/toast_man.h"
#include "http/http_error.h"
#include "utils/log_util.h"

namespace RequestStep {

QCoro::Task<bool> run(CommonLoadingProxy loading, QString step, QCoro::Task<> request)
{
    loading.showLoading();
    // CompleterAbandoned is no std::exception, so it passes through here and goes on unwinding the
    // waiting flow.
    try {
        co_await std::move(request);
        loading.hideLoading();
        MLog::d(step + QStringLiteral("成功"));
        co_return true;
    } catch (const std::exception&) {
        loading.hideLoading();
        reportFailure(step);
    }
    co_return false;
}

void reportFailure(const QString& step)
{
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight this ends the
        // program.
        throw;
    } catch (const HttpError& error) {
        MLog::d(step + QStringLiteral("失败 ") + error.toString());
        ToastMan::show(error.message);
    } catch (const std::exception& error) {
        MLog::d(step + QStringLiteral("异常 ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace RequestStep
