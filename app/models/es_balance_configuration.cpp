#include "models/es_balance_configuration.h"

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
