#include "models/member_model.h"

#include <algorithm>

const char *MemberInfoBean::statusTextKey(JInt status) {
    switch (status.value_or(0)) {
    case kMemberNormal: return "str_zhenchang";
    case kMemberReportedLost: return "str_guashi";
    case kMemberDeactivated: return "str_tingyong";
    case kMemberVoid: return "str_zuofei";
    default: return "";
    }
}

std::string MemberInfoBean::genderCode(const std::string &maleWord, const std::string &femaleWord) const {
    if (gender == "1" || gender == "2") return *gender;
    if (sex && !sex->empty()) {
        if (*sex == maleWord) return "1";
        if (*sex == femaleWord) return "2";
    }
    return "0";
}

std::vector<MemberLevelBean> MemberLevelBean::sortedByMinValue(std::vector<MemberLevelBean> levels) {
    std::stable_sort(levels.begin(), levels.end(), [](const MemberLevelBean &a, const MemberLevelBean &b) {
        return a.minValue.value_or(0) < b.minValue.value_or(0);
    });
    return levels;
}
