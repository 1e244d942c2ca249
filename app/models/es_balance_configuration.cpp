#include "models/es_balance_configuration.h"

#include "models/json_mapping_impl.h"

#include "framework/translations.h"

std::optional<QString> EsBalanceConfiguration::formatBrandName(std::optional<EsBalanceBrand> brand)
{
    if (!brand) return std::nullopt;
    switch (*brand) {
    case EsBalanceBrand::daHua: return Translations::text(QStringLiteral("str_dahua"));
    case EsBalanceBrand::dingJian: return Translations::text(QStringLiteral("str_dinjian"));
    }
    return std::nullopt;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(EsBalanceConfiguration, JF(id), JF(brand), JF(name), JF(ipAddress), JF(createOrUpdateTime))
JSON_RECORD_DEFINE(WeightGoodsHotkeyModel, JF(price), JF(name), JF(hotKey), JF(plu), JF(commodityId))
