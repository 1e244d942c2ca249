/*
 * Pins how the member records are read from JSON and written back, and what their helpers derive.
 * One table test lists keys and value kinds; the tests after it pass hand-written answers through
 * fromJson, inspect the fields and compare what toJson returns. Optional fields carry absence
 * along that path: a missing key becomes an empty optional and is written again as null. The last
 * three tests skip JSON, set fields directly and run the helpers for gender, status and level
 * order. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "models/common_bean.h"
#include "models/member_model.h"
#include "models/record_table_check.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

TEST(MemberRecords, KeyTables)
{
    // Records that look alike differ in kind, so rows cannot be copied between tables. point is a
    // real in MemberInfoBean but an integer in MemberArchivesListBean, and birthDay is an integer
    // in MemberInfoBean but a text in the archive, modify and register records. The custom values
    // also change key: properties in MemberInfoBean and MembeRegisterParam, propertyList in
    // ModifyMemberInfoParam.
    recordcheck::checkAll({
        table<MemberInfoBean>("MemberInfoBean", {{"id", K::Int},
                                                 {"shopId", K::Int},
                                                 {"name", K::Text},
                                                 {"phone", K::Text},
                                                 {"cardNo", K::Text},
                                                 {"point", K::Real},
                                                 {"balance", K::Real},
                                                 {"registDate", K::Text},
                                                 {"consumeTimes", K::Int},
                                                 {"imageUrl", K::Text},
                                                 {"birthDay", K::Int},
                                                 {"email", K::Text},
                                                 {"address", K::Text},
                                                 {"feature", K::Text},
                                                 {"gender", K::Text},
                                                 {"sex", K::Text},
                                                 {"educationBackground", K::Text},
                                                 {"habit", K::Text},
                                                 {"idcard", K::Text},
                                                 {"income", K::Text},
                                                 {"industry", K::Text},
                                                 {"nfcCardNo", K::Text},
                                                 {"verified", K::Bool},
                                                 {"isDeleted", K::Int},
                                                 {"disable", K::Bool},
                                                 {"emlId", K::Int},
                                                 {"memberLevelName", K::Text},
                                                 {"properties", K::RecordList},
                                                 {"timesCardCount", K::Int},
                                                 {"growthValue", K::Int},
                                                 {"status", K::Int},
                                                 {"integralTime", K::Text},
                                                 {"countAddBalance", K::Int}}),
        table<MemberCustomAttr>(
            "MemberCustomAttr",
            {{"id", K::Int}, {"shopId", K::Int}, {"memberId", K::Int}, {"name", K::Text}, {"value", K::Text}}),
        table<MemberArchivesListBean>("MemberArchivesListBean", {{"name", K::Text},
                                                                 {"phone", K::Text},
                                                                 {"nfcCardNo", K::Text},
                                                                 {"gender", K::Text},
                                                                 {"birthDay", K::Text},
                                                                 {"point", K::Int},
                                                                 {"balance", K::Real},
                                                                 {"status", K::Int}}),
        table<MemberInfoStatisticsInfoBean>(
            "MemberInfoStatisticsInfoBean",
            {{"amount", K::Real}, {"count", K::Int}, {"recharge", K::Real}, {"integral", K::Int}}),
        table<MemberInfoAttrBean>("MemberInfoAttrBean", {{"key", K::Text},
                                                         {"type", K::Int},
                                                         {"name", K::Text},
                                                         {"submitType", K::Int},
                                                         {"textType", K::Int},
                                                         {"textValue", K::Text}}),
        table<MemberInfoAttrShowInfoBean>(
            "MemberInfoAttrShowInfoBean",
            {{"key", K::Text}, {"value", K::Text}, {"extraKey", K::Text}, {"extraValue", K::Text}}),
        table<ShopMemberGrowthSettingModel>("ShopMemberGrowthSettingModel",
                                            {{"id", K::Int},
                                             {"shopId", K::Int},
                                             {"levelValidity", K::Int},
                                             {"bonusTime", K::Int},
                                             {"validity", K::Int},
                                             {"memberGrowthConditionDTOs", K::RecordList}}),
        table<MemberGrowthConditionDTOsBean>("MemberGrowthConditionDTOsBean",
                                             {{"condition", K::Int}, {"amount", K::Real}, {"growth", K::Int}}),
        table<MemberLevelBean>("MemberLevelBean", {{"id", K::Int},
                                                   {"memberName", K::Text},
                                                   {"minValue", K::Int},
                                                   {"maxValue", K::Int},
                                                   {"isDefault", K::Bool}}),
        table<ModifyMemberInfoParam>("ModifyMemberInfoParam", {{"id", K::Int},
                                                               {"hqId", K::Text},
                                                               {"shopId", K::Text},
                                                               {"cardNo", K::Text},
                                                               {"phone", K::Text},
                                                               {"name", K::Text},
                                                               {"address", K::Text},
                                                               {"birthDay", K::Text},
                                                               {"email", K::Text},
                                                               {"gender", K::Text},
                                                               {"educationBackground", K::Text},
                                                               {"habit", K::Text},
                                                               {"idcard", K::Text},
                                                               {"income", K::Text},
                                                               {"industry", K::Text},
                                                               {"imageUrl", K::Text},
                                                               {"feature", K::Text},
                                                               {"disable", K::Bool},
                                                               {"propertyList", K::RecordList},
                                                               {"nfcCardNo", K::Text},
                                                               {"levelId", K::Int},
                                                               {"status", K::Int},
                                                               {"integralTime", K::Text}}),
        table<MembeRegisterParam>("MembeRegisterParam", {{"hqId", K::Text},
                                                         {"shopId", K::Text},
                                                         {"levelId", K::Int},
                                                         {"phone", K::Text},
                                                         {"name", K::Text},
                                                         {"address", K::Text},
                                                         {"birthDay", K::Text},
                                                         {"email", K::Text},
                                                         {"gender", K::Text},
                                                         {"educationBackground", K::Text},
                                                         {"habit", K::Text},
                                                         {"idcard", K::Text},
                                                         {"income", K::Text},
                                                         {"industry", K::Text},
                                                         {"imageUrl", K::Any},
                                                         {"feature", K::Any},
                                                         {"properties", K::RecordList},
                                                         {"nfcCardNo", K::Text},
                                                         {"integralTime", K::Text}}),
        table<MemberRechargeInfoBean>(
            "MemberRechargeInfoBean",
            {{"memberId", K::Int}, {"memberPhone", K::Text}, {"rechargeAmount", K::Real}, {"giveAmount", K::Real}}),
    });
}

TEST(MemberRecords, MemberAnswerReadsPointsAsRealsAndKeepsAbsentLists)
{
    // The 12 is a JSON integer although point is a real, so the read has to widen it instead of
    // rejecting it. The other direction is stricter: a fractional number for an integer field
    // throws, as the archive page test shows.
    const auto member = MemberInfoBean::fromJson({{"id", 3}, {"point", 12}, {"balance", 0.5}, {"gender", "2"}});
    EXPECT_EQ(member.point, 12.0);
    // The answer has no properties key. The field must stay an empty optional, not an empty list,
    // so a caller can tell a list that was not sent from one without entries.
    EXPECT_FALSE(member.properties.has_value());
    const Json written = member.toJson();
    // The dumped text is compared because a comparison by value treats 12 and 12.0 as equal; the
    // trailing .0 shows that the number is written as a real.
    EXPECT_EQ(JsonText::dump(written["point"]), "12.0");
    EXPECT_TRUE(written["properties"].is_null());
}

TEST(MemberRecords, CustomValuesTravelAsObjects)
{
    // The extra pair of braces makes properties an array with one object; without it the key would
    // hold an object and not a list. shopId is left out, so the write below has a gap to fill with
    // null.
    const Json answer = {{"id", 3},
                         {"properties", {{{"id", 1}, {"memberId", 3}, {"name", "爱好"}, {"value", R"(["茶","书"])"}}}}};
    const auto member = MemberInfoBean::fromJson(answer);
    ASSERT_EQ(member.properties->size(), 1u);
    // The inner JSON is not parsed on reading. The field keeps the text character for character,
    // so code that wants the entries has to parse it.
    EXPECT_EQ((*member.properties)[0].value, R"(["茶","书"])");

    ModifyMemberInfoParam modify;
    modify.propertyList = member.properties;
    // Escaping happens once, when the whole request is dumped: the quotes inside the stored value
    // gain backslashes, while the Chinese characters stay as they are. The missing shopId comes
    // out as null in its own place between id and memberId.
    EXPECT_EQ(JsonText::dump(modify.toJson()["propertyList"]),
              R"([{"id":1,"shopId":null,"memberId":3,"name":"爱好","value":"[\"茶\",\"书\"]"}])");
}

TEST(MemberRecords, AnArchivePageWithARealPointFailsAsAWhole)
{
    // The 12 of the first row suits the integer point, the 12.5 of the second does not. One bad
    // row is enough to lose the page: the caller gets the exception, not a list with the first
    // member in it.
    const Json page = {
        {"total", 2}, {"pages", 1}, {"list", {{{"name", "甲"}, {"point", 12}}, {{"name", "乙"}, {"point", 12.5}}}}};
    // Reading the page itself must succeed, since this call stands outside EXPECT_THROW. The row
    // type is named at items, so that is the call that has to be guarded.
    const PageModel model = PageModel::fromJson(page);
    EXPECT_THROW(model.items<MemberArchivesListBean>(), jsonmap::JsonTypeError);
}

TEST(MemberRecords, GenderFromCodeOrWord)
{
    // The code in gender wins when it is 1 or 2, even against a contradicting word: "1" with "女"
    // gives "1". A gender of "0" or none falls back to the word in sex, so "0" with "女" gives "2".
    // A word that is empty, missing or neither of the two leaves "0".
    const struct
    {
        JText gender;
        JText sex;
        const char* code;
    } cases[] = {
        {"1", "女", "1"}, {"2", std::nullopt, "2"}, {"0", "女", "2"},          {"0", "男", "1"},
        {"0", "", "0"},   {"0", std::nullopt, "0"}, {std::nullopt, "男", "1"}, {"0", "其他", "0"},
    };
    for (const auto& c : cases) {
        MemberInfoBean member;
        member.gender = c.gender;
        member.sex = c.sex;
        // The two words are arguments, so the match depends on what the caller passes. The dash in
        // the message stands for an empty optional and keeps it apart from an empty text.
        EXPECT_EQ(member.genderCode("男", "女"), c.code) << c.gender.value_or("-") << "/" << c.sex.value_or("-");
    }
}

TEST(MemberRecords, OnlyANormalMemberLogsInAtTheTill)
{
    // Status 1 is the one value in the list that may log in. The number 5 and a missing status are
    // handled alike: no login and an empty key, not a null pointer.
    const struct
    {
        JInt status;
        bool login;
        const char* key;
    } cases[] = {
        {1, true, "str_zhenchang"}, {2, false, "str_guashi"}, {3, false, "str_tingyong"},
        {4, false, "str_zuofei"},   {5, false, ""},           {std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        MemberInfoBean member;
        member.status = c.status;
        EXPECT_EQ(member.canLoginAtTill(), c.login);
        // The status is an argument, so a text key can be looked up without a member record.
        // EXPECT_STREQ compares the characters, where EXPECT_EQ on two C strings would compare
        // addresses.
        EXPECT_STREQ(MemberInfoBean::statusTextKey(c.status), c.key);
    }
}

TEST(MemberRecords, LevelsSortByMinValueWithEmptyAsZero)
{
    // The minimum values are 500, none, 0 and 100. None counts as 0, so ids 2 and 3 tie, followed
    // by 100 and 500. The expected 2, 3, 4, 1 keeps the tied pair in input order, which a sort
    // that does not preserve ties would not guarantee.
    std::vector<MemberLevelBean> levels(4);
    levels[0].id = 1, levels[0].minValue = 500;
    levels[1].id = 2;  // no minValue: counts as 0
    levels[2].id = 3, levels[2].minValue = 0;
    levels[3].id = 4, levels[3].minValue = 100;
    std::vector<int64_t> ids;
    for (const auto& level : MemberLevelBean::sortedByMinValue(levels)) ids.push_back(*level.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 4, 1}));
}
