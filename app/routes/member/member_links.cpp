/*
 * Callers get a valid reference either way, but must test an entry before calling it.
 */
#include "routes/member/member_links.h"

#include "framework/installed.h"

const MemberLinks& MemberLinks::active()
{
    if (const MemberLinks* links = Installed<MemberLinks>::get()) return *links;
    static const MemberLinks none;
    return none;
}
