/*
 * Decides whether the cashier is asked for petty cash and remembers that it was entered.
 * showPettyCashDialog asks the back end first, then checks the stored flag, then opens the dialog,
 * and it sets the flag only when the dialog reports a submission. insertPettyCash sends the amount
 * but leaves the flag alone.
 */
#include "routes/common/service/petty_cash_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "routes/common/service/config_request.h"
#include "routes/common/service/shop_settings_service.h"
#include "utils/sp_util.h"

PettyCashService* PettyCashService::_instance = nullptr;
const QString PettyCashService::kSubmitStatusKey = QStringLiteral("pettyCashSubmitStatus");

PettyCashService& PettyCashService::getInstance()
{
    if (!_instance) _instance = new PettyCashService();
    return *_instance;
}

void PettyCashService::setupSubmitStatus(bool submitted)
{
    SpUtil::putBool(kSubmitStatusKey, submitted);
}

bool PettyCashService::getSubmitStatus() const
{
    return SpUtil::getBool(kSubmitStatusKey, false).value_or(false);
}

QCoro::Task<bool> PettyCashService::queryPettyCashStatus()
{
    try {
        auto request = ShopSettingsService::queryPettyCashStatus();
        const jsonmap::Json data = co_await std::move(request);
        // Compared as a double, so 1 and 1.0 both mean yes; the text "1", true and null all mean
        // no.
        co_return data.is_number() && data.get<double>() == 1.0;
    } catch (...) {
        ConfigRequest::reportAnyError(QStringLiteral("查询备用金功能开启状态请求失败 ::: "), std::current_exception());
    }
    co_return false;
}

QCoro::Task<jsonmap::Json> PettyCashService::insertPettyCash(double amount)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["macNo"] = Global::getDeviceIdWithBase64Encode().toStdString();
    params["pettyCash"] = amount;
    auto request = HttpManager::instance().postAsync<jsonmap::Json>(
        QStringLiteral("api/es-server/handover/insertPettyCash"), nullptr, std::move(params));
    co_return co_await std::move(request);
}

QCoro::Task<> PettyCashService::showPettyCashDialog(DialogOpener openDialog)
{
    auto query = queryPettyCashStatus();
    const bool keepsPettyCash = co_await std::move(query);
    if (!keepsPettyCash) co_return;
    if (getSubmitStatus()) co_return;
    auto dialog = openDialog();
    const bool submitted = co_await std::move(dialog);
    // A dialog closed without submitting leaves the flag unset, so the next call can open it
    // again.
    if (submitted) setupSubmitStatus(true);
}
