/*
 * Holds one shared instance that current() returns by reference, so a later set() or reset() shows
 * through references already held.
 */
#include "routes/setting/es_balance/es_balance_settings.h"

namespace {
EsBalanceSettings& scaleSettingsSlot()
{
    static EsBalanceSettings settings;
    return settings;
}
}  // namespace

const EsBalanceSettings& EsBalanceSettings::current()
{
    return scaleSettingsSlot();
}

void EsBalanceSettings::set(const EsBalanceSettings& settings)
{
    scaleSettingsSlot() = settings;
}

void EsBalanceSettings::reset()
{
    scaleSettingsSlot() = EsBalanceSettings();
}
