#include "routes/main/service/shop_configuration_loader.h"

#include <exception>

#include "framework/dependency_container.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/common/service/shop_info_query_service.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "utils/log_util.h"

ShopConfigurationLoader::ShopConfigurationLoader(QObject* parent) : QObject(parent) {}

void ShopConfigurationLoader::putServices(bool permanent)
{
    Di::put(new NumberPlateService(), permanent);
    Di::put(new MobilePayConfigurationService(), permanent);
    Di::put(new CashierConfigurationService(), permanent);
    Di::put(new TicketTemplateConfigurationService(), permanent);
    Di::put(new ShopInfoQueryService(), permanent);
}

void ShopConfigurationLoader::queryConfiguration(CommonLoadingProxy loadingProxy, std::function<void()> onComplete)
{
    if (!Di::find<NumberPlateService>() || !Di::find<MobilePayConfigurationService>() ||
        !Di::find<CashierConfigurationService>() || !Di::find<TicketTemplateConfigurationService>() ||
        !Di::find<ShopInfoQueryService>())
        putServices();
    // Runs on by itself; the task frees itself when it ends.
    _queryConfiguration(std::move(loadingProxy), std::move(onComplete));
}

namespace {
// Awaits one load and keeps the first error that escaped any of them.
template <class Task>
QCoro::Task<> settle(Task& task, std::exception_ptr& firstError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (!firstError) firstError = std::current_exception();
    }
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
}  // namespace

QCoro::Task<> ShopConfigurationLoader::_queryConfiguration(CommonLoadingProxy loadingProxy,
                                                           std::function<void()> onComplete)
{
    loadingProxy.showLoading();
    // The main page is gone (log-out during the loads): nobody to prompt.
    const auto complete = whileAlive(this, [onComplete = std::move(onComplete)](ShopConfigurationLoader*) {
        if (onComplete) onComplete();
    });

    // All six are in flight before the first is awaited.
    auto numberPlate = Di::find<NumberPlateService>()->queryConfiguration();
    auto mobilePay = Di::find<MobilePayConfigurationService>()->queryConfiguration();
    auto cashier = Di::find<CashierConfigurationService>()->queryConfiguration();
    auto ticketTemplates = Di::find<TicketTemplateConfigurationService>()->doQuery();
    auto tastes = TasteHandler::getInstance().doQueryAsync();
    auto shopInfo = Di::find<ShopInfoQueryService>()->doQueryAsync();

    std::exception_ptr firstError;
    // settle() takes its arguments by reference: safe inside the co_await.
    co_await settle(numberPlate, firstError);
    co_await settle(mobilePay, firstError);
    co_await settle(cashier, firstError);
    co_await settle(ticketTemplates, firstError);
    co_await settle(tastes, firstError);
    co_await settle(shopInfo, firstError);

    if (firstError) {
        loadingProxy.hideLoading();
        const QString text = errorText(firstError);
        MLog::d(QStringLiteral("统一数据查询发生异常 error => ") + text);
        // No stack traces in C++: the error's own words stand for the trace.
        MLog::d(QStringLiteral("统一数据查询发生异常 stackTrace => ") + text);
        co_return;
    }
    MLog::d(QStringLiteral("统一数据查询业务完成 》》》"));
    loadingProxy.hideLoading();
    complete();
}
