#pragma once
// What the settlement's member area shows of the logged-in member beside the
// record itself: the shop's member form, the member's consumption and
// recharge statistics, and the rows built from them.

#include <qcoro/qcorotask.h>
#include <vector>

#include "models/member_model.h"

struct SettleMemberInfo
{
    std::vector<MemberInfoAttrBean> attrConfigure;
    MemberInfoStatisticsInfoBean statistics;
};

class SettleMemberInfoService
{
public:
    // Runs the three queries side by side; each failure is toasted (a back-end
    // message) or logged, and leaves its part empty.
    static QCoro::Task<SettleMemberInfo> load(MemberInfoBean member);
    // The shown rows, rows with an empty value left out.
    static std::vector<MemberInfoAttrShowInfoBean> createShowAttrDatas(const MemberInfoBean& member,
                                                                       const SettleMemberInfo& info);
};
