#include "routes/member/member_links.h"

MemberLinks& MemberLinks::installed()
{
    static MemberLinks links;
    return links;
}
