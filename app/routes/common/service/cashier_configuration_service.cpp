#include "routes/common/service/cashier_configuration_service.h"

#include <QPointer>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "http/http_manager.h"
#include "routes/common/service/config_request.h"
#include "routes/main/global_controller.h"
#include "utils/log_util.h"

CashierConfigurationService* CashierConfigurationService::getCacheInstance()
{
    GlobalController* controller = Di::find<GlobalController>();
    return controller ? controller->cashierConfigurationService : nullptr;
}

QCoro::Task<> CashierConfigurationService::queryConfiguration()
{
    QPointer<CashierConfigurationService> self(this);
    try {
        const jsonmap::Json params = ConfigRequest::shopParams();
        auto request = HttpManager::instance().getAsync<jsonmap::Json>(
            QString(), QStringLiteral("api/es-server/button/buttonList"), params);
        const jsonmap::Json data = co_await std::move(request);
        if (!self) co_return;
        MLog::d(QStringLiteral("查询收银端开关配置请求成功 = ") + MLog::toLogText(data));
        buttonConfigList.clear();
        if (data.is_array()) {
            // Element by element: a damaged element keeps those read before it.
            for (const auto& element : data) buttonConfigList.push_back(ButtonConfig::fromJson(element));
        } else if (!data.is_null()) {
            jsonmap::throwTypeError("array", data);
        }
        _postEvent();
    } catch (...) {
        ConfigRequest::reportAnyError(QStringLiteral("查询收银端开关配置请求失败 = "), std::current_exception());
    }
}

bool CashierConfigurationService::enableRestaurantMode() const
{
    return ButtonConfig::isOn(buttonConfigList, ButtonConfig::kRestaurantMode);
}

bool CashierConfigurationService::enableAddGoods() const
{
    return ButtonConfig::isOn(buttonConfigList, ButtonConfig::kAddGoods);
}

void CashierConfigurationService::_postEvent()
{
    EventManager::post(CashierConfigurationUpdateEvent{});
}
