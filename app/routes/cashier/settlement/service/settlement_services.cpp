#include "routes/cashier/settlement/service/settlement_services.h"

SettlementServices& SettlementServices::installed()
{
    static SettlementServices services;
    return services;
}

NumberPlateService* SettlementServices::findNumberPlates()
{
    const SettlementServices& services = installed();
    return services.numberPlates ? services.numberPlates() : nullptr;
}

MobilePayConfigurationService* SettlementServices::findMobilePayConfiguration()
{
    const SettlementServices& services = installed();
    return services.mobilePayConfiguration ? services.mobilePayConfiguration() : nullptr;
}

void SettlementServices::say(const std::optional<QString>& text)
{
    const SettlementServices& services = installed();
    if (services.speak) services.speak(text);
}
