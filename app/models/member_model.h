#pragma once

// The shop's members between the back end and the station: the member
// itself, its custom attribute values, the archive list, totals, the shop's
// member form, the details rows, growth settings and levels, the register and
// modify requests, and the recharge handed to the settlement screen.
// No constructor sets a default.

#include "models/record_fields.h"

// The value of one custom attribute of a member.
struct MemberCustomAttr
{
    JInt id;
    JInt shopId;
    JInt memberId;
    JText name;   // the attribute: the form field's `key`
    JText value;  // a multiple choice holds a JSON array of the option texts

    JSON_RECORD_DECLARE(MemberCustomAttr)
};

// Member `status` codes.
enum MemberStatus : int64_t {
    kMemberNormal = 1,  // the only status that may log in at the till
    kMemberReportedLost = 2,
    kMemberDeactivated = 3,
    kMemberVoid = 4,
};

// One member (GET "api/es-server/shop/member/findByPhone/...").
struct MemberInfoBean
{
    JInt id;
    JInt shopId;
    JText name;
    JText phone;
    JText cardNo;
    JReal point;
    JReal balance;
    JText registDate;
    JInt consumeTimes;
    JText imageUrl;
    JInt birthDay;  // epoch milliseconds; shown only when above 0
    JText email;
    JText address;
    JText feature;
    JText gender;  // "1" male, "2" female, "0" not set (then `sex` decides)
    JText sex;
    JText educationBackground;
    JText habit;
    JText idcard;
    JText income;
    JText industry;
    JText nfcCardNo;
    JBool verified;
    JInt isDeleted;
    JBool disable;
    JInt emlId;  // level id, sent as levelId
    JText memberLevelName;
    JList<MemberCustomAttr> properties;
    JInt timesCardCount;
    JInt growthValue;
    JInt status;         // MemberStatus
    JText integralTime;  // points expiry date, year-month-day
    JInt countAddBalance;

    // Only a normal member may log in at the till.
    bool canLoginAtTill() const { return status == kMemberNormal; }
    // Translation key of the status ("" for another or no status).
    static const char* statusTextKey(JInt status);
    // "1" male, "2" female or "0" unset: `gender` when it is "1" or "2", else
    // the `sex` word compared with the translated words for male and female.
    std::string genderCode(const std::string& maleWord, const std::string& femaleWord) const;

    JSON_RECORD_DECLARE(MemberInfoBean)
};

// One row of the member archive list.
struct MemberArchivesListBean
{
    JText name;
    JText phone;
    JText nfcCardNo;
    JText gender;
    JText birthDay;  // shown as is
    JInt point;
    JReal balance;
    JInt status;

    JSON_RECORD_DECLARE(MemberArchivesListBean)
};

// A member's totals in the member details dialog.
struct MemberInfoStatisticsInfoBean
{
    JReal amount;    // total spent
    JInt count;      // number of purchases
    JReal recharge;  // total recharged
    JInt integral;   // total points earned

    JSON_RECORD_DECLARE(MemberInfoStatisticsInfoBean)
};

// One field of the shop's member form.
struct MemberInfoAttrBean
{
    JText key;        // label; for a custom attribute also its identity
    JInt type;        // MemberFieldType
    JText name;       // for type 1: the member field
    JInt submitType;  // MemberFieldSubmit
    JInt textType;    // MemberFieldInput
    JText textValue;  // options as JSON text

    JSON_RECORD_DECLARE(MemberInfoAttrBean)
};

// One row of the member details dialog; local only.
struct MemberInfoAttrShowInfoBean
{
    JText key;
    JText value;
    JText extraKey;  // "growthValue" or "timesCardCount"; empty for the others
    JText extraValue;

    JSON_RECORD_DECLARE(MemberInfoAttrShowInfoBean)
};

// One growth rule.
struct MemberGrowthConditionDTOsBean
{
    JInt condition;
    JReal amount;
    JInt growth;

    JSON_RECORD_DECLARE(MemberGrowthConditionDTOsBean)
};

// The shop's member growth settings.
struct ShopMemberGrowthSettingModel
{
    JInt id;
    JInt shopId;
    JInt levelValidity;
    JInt bonusTime;  // years after which points expire
    JInt validity;
    JList<MemberGrowthConditionDTOsBean> memberGrowthConditionDTOs;

    JSON_RECORD_DECLARE(ShopMemberGrowthSettingModel)
};

// One member level of the shop.
struct MemberLevelBean
{
    JInt id;
    JText memberName;
    JInt minValue;  // sort key; empty counts as 0
    JInt maxValue;
    JBool isDefault;

    // The levels by minValue, smallest first (a stable sort: equal values keep their order).
    static std::vector<MemberLevelBean> sortedByMinValue(std::vector<MemberLevelBean> levels);

    JSON_RECORD_DECLARE(MemberLevelBean)
};

// PATCH "api/es-server/shop/member/modify".
struct ModifyMemberInfoParam
{
    JInt id;
    JText hqId;
    JText shopId;
    JText cardNo;
    JText phone;
    JText name;
    JText address;
    JText birthDay;  // year-month-day
    JText email;
    JText gender;
    JText educationBackground;
    JText habit;
    JText idcard;
    JText income;
    JText industry;
    JText imageUrl;
    JText feature;
    JBool disable;
    JList<MemberCustomAttr> propertyList;
    JText nfcCardNo;
    JInt levelId;
    JInt status;
    JText integralTime;

    JSON_RECORD_DECLARE(ModifyMemberInfoParam)
};

// POST "api/es-server/shop/member/register".
struct MembeRegisterParam
{
    JText hqId;
    JText shopId;
    JInt levelId;
    JText phone;
    JText name;
    JText address;
    JText birthDay;
    JText email;
    JText gender;
    JText educationBackground;
    JText habit;
    JText idcard;
    JText income;
    JText industry;
    JAny imageUrl;  // the form never sets it
    JAny feature;   // the form never sets it
    JList<MemberCustomAttr> properties;
    JText nfcCardNo;
    JText integralTime;

    JSON_RECORD_DECLARE(MembeRegisterParam)
};

// A stored-value recharge handed to the settlement screen.
struct MemberRechargeInfoBean
{
    JInt memberId;
    JText memberPhone;
    JReal rechargeAmount;
    JReal giveAmount;  // 0 when the dialog's field is empty

    JSON_RECORD_DECLARE(MemberRechargeInfoBean)
};
