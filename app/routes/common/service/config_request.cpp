/*
 * Builds the shop parameter for configuration queries and turns a caught failure into a log line
 * and a toast. Both report functions log the same description first and differ in which failures
 * the cashier gets to see.
 */
#include "routes/common/service/config_request.h"

#include "common/global.h"
#include "framework/toast_man.h"
#include "http/http_error.h"
#include "utils/log_util.h"

namespace ConfigRequest {

jsonmap::Json shopParams()
{
    jsonmap::Json params = jsonmap::Json::object();
    const auto shopId = Global::getShopId();
    params["shopId"] = shopId ? jsonmap::Json(*shopId) : jsonmap::Json(nullptr);
    return params;
}

namespace {
QString describe(std::exception_ptr error)
{
    // Rethrowing is how an exception_ptr shows its type. The pointer must not be null, since
    // rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
}  // namespace

void reportHttpErrorOnly(const QString& logPrefix, std::exception_ptr error)
{
    MLog::d(logPrefix + describe(error));
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        ToastMan::show(e.message);
    } catch (...) {
    }
}

void reportAnyError(const QString& logPrefix, std::exception_ptr error)
{
    MLog::d(logPrefix + describe(error));
    ToastMan::showErrorMessage(error);
}

}  // namespace ConfigRequest
