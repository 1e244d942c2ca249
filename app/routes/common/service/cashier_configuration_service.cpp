/*
 * Keeps the shop's button switches in a list on the service object and answers switch questions
 * from that list without a new request. A query runs through ShopSettingsService into the reader,
 * which replaces the list and then posts the update event. The list is rebuilt before the event
 * goes out, so a listener that asks on the event sees the new switches.
 */
#include "routes/common/service/cashier_configuration_service.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/while_alive.h"
#include "routes/common/service/config_request.h"
#include "routes/common/service/shop_settings_service.h"
#include "utils/log_util.h"

CashierConfigurationService* CashierConfigurationService::getCacheInstance()
{
    return Di::find<CashierConfigurationService>();
}

QCoro::Task<> CashierConfigurationService::queryConfiguration()
{
    try {
        auto load = continueWhileAlive(this, ShopSettingsService::queryButtonList(),
                                       &CashierConfigurationService::_readButtonList);
        co_await std::move(load);
    } catch (...) {
        ConfigRequest::reportAnyError(QStringLiteral("查询收银端开关配置请求失败 = "), std::current_exception());
    }
}

void CashierConfigurationService::_readButtonList(const jsonmap::Json& data)
{
    MLog::d(QStringLiteral("查询收银端开关配置请求成功 = ") + MLog::toLogText(data));
    // The clear comes before the kind check: null empties the list and still posts the event,
    // while another non-array value empties it and throws.
    buttonConfigList.clear();
    if (data.is_array()) {
        // Element by element: a damaged element keeps those read before it.
        for (const auto& element : data) buttonConfigList.push_back(ButtonConfig::fromJson(element));
    } else if (!data.is_null()) {
        jsonmap::throwTypeError("array", data);
    }
    // A throw above skips this line, so a partly read list is never announced.
    _postEvent();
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
