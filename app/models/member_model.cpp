/*
 * Holds the few rules that member records carry beyond plain data, and the field tables for the
 * member messages. The rules turn a status into a translation key, settle a gender code from two
 * fields, and order levels by their lower bound. Each copes with empty fields, so callers need not
 * check first. The tables fix both the JSON keys and their order, so renaming a member that is
 * listed with JF also changes the wire format.
 */
#include "models/member_model.h"

#include "models/json_mapping_impl.h"

#include <algorithm>

const char* MemberInfoBean::statusTextKey(JInt status)
{
    // An empty status becomes 0, which matches no code, and so ends in the default branch with an
    // empty key.
    switch (status.value_or(0)) {
    case kMemberNormal: return "str_zhenchang";
    case kMemberReportedLost: return "str_guashi";
    case kMemberDeactivated: return "str_tingyong";
    case kMemberVoid: return "str_zuofei";
    default: return "";
    }
}

std::string MemberInfoBean::genderCode(const std::string& maleWord, const std::string& femaleWord) const
{
    // An empty gender equals neither text, so it is dereferenced only when it holds a value. "0"
    // or another text falls through to the sex word.
    if (gender == "1" || gender == "2") return *gender;
    // Skipping an empty word keeps it from matching an empty translation. With gender "0", a sex
    // equal to femaleWord gives "2", and an unknown word gives "0".
    if (sex && !sex->empty()) {
        if (*sex == maleWord) return "1";
        if (*sex == femaleWord) return "2";
    }
    return "0";
}

// Takes the list by value, so sorting leaves a caller's own vector as it was unless the caller
// moves it in.
std::vector<MemberLevelBean> MemberLevelBean::sortedByMinValue(std::vector<MemberLevelBean> levels)
{
    std::stable_sort(levels.begin(), levels.end(), [](const MemberLevelBean& a, const MemberLevelBean& b) {
        // Both sides need the same substitute for a missing value to keep the ordering consistent:
        // 100, empty, 0 sorts to empty, 0, 100.
        return a.minValue.value_or(0) < b.minValue.value_or(0);
    });
    return levels;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(MemberCustomAttr, JF(id), JF(shopId), JF(memberId), JF(name), JF(value))
JSON_RECORD_DEFINE(MemberInfoBean, JF(id), JF(shopId), JF(name), JF(phone), JF(cardNo), JF(point), JF(balance),
                   JF(registDate), JF(consumeTimes), JF(imageUrl), JF(birthDay), JF(email), JF(address), JF(feature),
                   JF(gender), JF(sex), JF(educationBackground), JF(habit), JF(idcard), JF(income), JF(industry),
                   JF(nfcCardNo), JF(verified), JF(isDeleted), JF(disable), JF(emlId), JF(memberLevelName),
                   JF(properties), JF(timesCardCount), JF(growthValue), JF(status), JF(integralTime),
                   JF(countAddBalance))
JSON_RECORD_DEFINE(MemberArchivesListBean, JF(name), JF(phone), JF(nfcCardNo), JF(gender), JF(birthDay), JF(point),
                   JF(balance), JF(status))
JSON_RECORD_DEFINE(MemberInfoStatisticsInfoBean, JF(amount), JF(count), JF(recharge), JF(integral))
JSON_RECORD_DEFINE(MemberInfoAttrBean, JF(key), JF(type), JF(name), JF(submitType), JF(textType), JF(textValue))
JSON_RECORD_DEFINE(MemberInfoAttrShowInfoBean, JF(key), JF(value), JF(extraKey), JF(extraValue))
JSON_RECORD_DEFINE(MemberGrowthConditionDTOsBean, JF(condition), JF(amount), JF(growth))
JSON_RECORD_DEFINE(ShopMemberGrowthSettingModel, JF(id), JF(shopId), JF(levelValidity), JF(bonusTime), JF(validity),
                   JF(memberGrowthConditionDTOs))
JSON_RECORD_DEFINE(MemberLevelBean, JF(id), JF(memberName), JF(minValue), JF(maxValue), JF(isDefault))
JSON_RECORD_DEFINE(ModifyMemberInfoParam, JF(id), JF(hqId), JF(shopId), JF(cardNo), JF(phone), JF(name), JF(address),
                   JF(birthDay), JF(email), JF(gender), JF(educationBackground), JF(habit), JF(idcard), JF(income),
                   JF(industry), JF(imageUrl), JF(feature), JF(disable), JF(propertyList), JF(nfcCardNo), JF(levelId),
                   JF(status), JF(integralTime))
JSON_RECORD_DEFINE(MembeRegisterParam, JF(hqId), JF(shopId), JF(levelId), JF(phone), JF(name), JF(address),
                   JF(birthDay), JF(email), JF(gender), JF(educationBackground), JF(habit), JF(idcard), JF(income),
                   JF(industry), JF(imageUrl), JF(feature), JF(properties), JF(nfcCardNo), JF(integralTime))
JSON_RECORD_DEFINE(MemberRechargeInfoBean, JF(memberId), JF(memberPhone), JF(rechargeAmount), JF(giveAmount))
