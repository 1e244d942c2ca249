/*
 * Returns the installed log-out links, or one shared empty set without them.
 */
#include "routes/user/service/logout_links.h"

#include "framework/installed.h"

const LogoutLinks& LogoutLinks::active()
{
    if (const LogoutLinks* links = Installed<LogoutLinks>::get()) return *links;
    static const LogoutLinks none;
    return none;
}
