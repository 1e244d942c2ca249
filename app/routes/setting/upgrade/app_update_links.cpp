/*
 * Looks up the installed links and falls back to one shared empty set.
 */
#include "routes/setting/upgrade/app_update_links.h"

#include "framework/installed.h"

const AppUpdateLinks& AppUpdateLinks::active()
{
    if (const AppUpdateLinks* links = Installed<AppUpdateLinks>::get()) return *links;
    static const AppUpdateLinks none;
    return none;
}
