#pragma once
// A shop whose tickets print every line they have: Chinese, the shop's
// services on and every ticket attribute on, so that a ticket carries every
// text a record gives it.
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "models/ticket_template_model.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

#include <QString>

#include <cstdint>
#include <vector>

inline void printEveryTicketLine()
{
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    ShopConfigurationLoader::putServices(true);
    std::vector<TicketAttrBean> attributes;
    for (int64_t id = 1; id <= 64; ++id) {
        TicketAttrBean attribute;
        attribute.id = id;
        attribute.status = 1;
        attributes.push_back(attribute);
    }
    Di::find<TicketTemplateConfigurationService>()->setLists({}, attributes);
}
