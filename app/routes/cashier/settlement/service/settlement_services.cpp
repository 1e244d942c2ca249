#include "routes/cashier/settlement/service/settlement_services.h"

#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"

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
