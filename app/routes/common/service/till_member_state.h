#pragma once
// The member logged in at the till, as the till's member controller holds it:
// the member record (which may outlive a log-out) and the login flag that says
// whether it counts.

#include <optional>
#include <string>

#include "models/member_model.h"

struct TillMemberState
{
    bool isMemberLogin = false;
    std::optional<MemberInfoBean> member;

    // The member only while one is logged in.
    const MemberInfoBean* loggedInMember() const { return isMemberLogin && member ? &*member : nullptr; }
};
