/*
 * Reaches the installed services through active(), which is asked anew on each call, so services
 * installed later are picked up. An unset source yields nullptr, which callers have to check, and
 * an unset voice makes say do nothing.
 */
#include "routes/cashier/settlement/service/settlement_services.h"

#include "framework/installed.h"

#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"

const SettlementServices& SettlementServices::active()
{
    if (const SettlementServices* services = Installed<SettlementServices>::get()) return *services;
    // Static because a reference to it is returned; its three functions are empty.
    static const SettlementServices none;
    return none;
}

NumberPlateService* SettlementServices::findNumberPlates()
{
    const SettlementServices& services = active();
    return services.numberPlates ? services.numberPlates() : nullptr;
}

MobilePayConfigurationService* SettlementServices::findMobilePayConfiguration()
{
    const SettlementServices& services = active();
    return services.mobilePayConfiguration ? services.mobilePayConfiguration() : nullptr;
}

void SettlementServices::say(const std::optional<QString>& text)
{
    const SettlementServices& services = active();
    if (services.speak) services.speak(text);
}
