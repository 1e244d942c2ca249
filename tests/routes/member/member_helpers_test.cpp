// The member helpers: status text, gender code, shown rows, choices, default
// level, and reading and writing the member form's values.

#include "framework/translations.h"
#include "routes/member/handler/member_atrr_info_handler.h"
#include "routes/member/handler/member_common_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The handlers are called as static functions on beans built in this file, so no window or back
// end takes part. The one state the tests share is the language held by Translations, which some
// results depend on: a test that needs Chinese sets it first, and the fixture puts English back
// after each test.
const LocaleCode kChinese{QStringLiteral("zh"), QStringLiteral("CN")};
const LocaleCode kEnglish{QStringLiteral("en"), QStringLiteral("US")};

// Builds one row of the member form. In the calls below, type 1 stands for a field of the member
// record and type 2 for a custom entry kept in its properties, matched by key. A null name leaves
// the name unset, which is a case of its own.
MemberInfoAttrBean attrRow(int64_t type, const char* name, const char* key, int64_t textType,
                           std::optional<std::string> textValue = std::nullopt)
{
    MemberInfoAttrBean row;
    row.type = type;
    if (name) row.name = name;
    row.key = key;
    row.submitType = 1;
    row.textType = textType;
    row.textValue = std::move(textValue);
    return row;
}

// Without a minValue the level has no threshold at all, which findDefault treats differently from
// a number.
MemberLevelBean level(int64_t id, std::optional<int64_t> minValue)
{
    MemberLevelBean bean;
    bean.id = id;
    bean.memberName = "L" + std::to_string(id);
    bean.minValue = minValue;
    return bean;
}

class MemberHelpers : public ::testing::Test
{
protected:
    // The locale outlives a test, so it is put back here even when an assertion ends the test
    // early.
    void TearDown() override { Translations::setLocale(kEnglish); }
};

}  // namespace

TEST_F(MemberHelpers, StatusAndGenderAsTheLanguageGivesThem)
{
    Translations::setLocale(kChinese);
    // A missing status, 0 and 5 all give empty text, with no fallback wording.
    EXPECT_EQ(MemberCommonHandler::formatMemberStatusStr(std::nullopt), QString());
    EXPECT_EQ(MemberCommonHandler::formatMemberStatusStr(0), QString());
    EXPECT_EQ(MemberCommonHandler::formatMemberStatusStr(5), QString());
    EXPECT_EQ(MemberCommonHandler::formatMemberStatusStr(3), trKey(QStringLiteral("str_tingyong")));

    struct Case
    {
        LocaleCode locale;
        std::optional<std::string> gender;
        std::optional<std::string> sex;
        int code;
    };
    // The gender code comes first: "1" gives 1 although the sex text says female. Only "0" falls
    // back to the sex text, which is matched in the current language, so "男" gives 1 in Chinese
    // but 0 in English. A missing gender or "3" gives 0 whatever the text says.
    const Case cases[] = {
        {kChinese, "0", "男", 1},         {kEnglish, "0", "男", 0},          {kEnglish, "0", "female", 2},
        {kChinese, "0", "", 0},           {kChinese, std::nullopt, "男", 0}, {kChinese, "1", "女", 1},
        {kChinese, "2", std::nullopt, 2}, {kChinese, "3", "男", 0},
    };
    for (const Case& c : cases) {
        Translations::setLocale(c.locale);
        MemberInfoBean member;
        member.gender = c.gender;
        member.sex = c.sex;
        EXPECT_EQ(MemberCommonHandler::getMemberGender(&member), c.code)
            << c.gender.value_or("none") << "/" << c.sex.value_or("none") << " in " << c.locale.language.toStdString();
    }
    EXPECT_EQ(MemberCommonHandler::getMemberGender(nullptr), 0);
}

TEST_F(MemberHelpers, ShownRowsChoicesAndTheDefaultLevel)
{
    MemberInfoBean member;
    MemberCustomAttr hobby;
    // The property's name equals the key of the form row, not the row's name: that is how
    // createItem finds it for "爱好" below.
    hobby.name = "爱好";
    hobby.value = R"(["跑步","阅读"])";
    member.properties = std::vector<MemberCustomAttr>{hobby};

    // This member has neither a birthday nor an email. The birthday row is left out altogether,
    // while the email row is made without a value.
    EXPECT_FALSE(MemberCommonHandler::createItem(attrRow(1, "birthDay", "生日", 1), member));
    const auto email = MemberCommonHandler::createItem(attrRow(1, "email", "邮箱", 1), member);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->key, "邮箱");
    EXPECT_FALSE(email->value);
    // A multiple choice is stored as a JSON array and shown joined by a full-width comma. A custom
    // row with no stored property gets an empty string, unlike the email row, whose value is
    // absent.
    EXPECT_EQ(MemberCommonHandler::createItem(attrRow(2, "hobby", "爱好", 4), member)->value, "跑步，阅读");
    EXPECT_EQ(MemberCommonHandler::createItem(attrRow(2, "source", "来源", 3), member)->value, "");

    EXPECT_EQ(MemberCommonHandler::convertMutliData(std::string("[]")), QString());
    EXPECT_EQ(MemberCommonHandler::convertMutliData(std::string(R"(["一"])")), QStringLiteral("一"));

    // Choices come in two shapes, objects with a "value" and plain strings. Blank values are
    // dropped, so three objects give two choices here.
    EXPECT_EQ(MemberCommonHandler::convertJosn2List(
                  attrRow(2, "source", "来源", 3, R"([{"value":"门店"},{"value":""},{"value":"小程序"}])")),
              QStringList({QStringLiteral("门店"), QStringLiteral("小程序")}));
    EXPECT_EQ(MemberCommonHandler::convertJosn2List(attrRow(1, "income", "收入", 3, R"(["低","高"])")),
              QStringList({QStringLiteral("低"), QStringLiteral("高")}));
    EXPECT_TRUE(MemberCommonHandler::convertJosn2List(attrRow(2, "x", "x", 3, "not json")).isEmpty());

    // findDefault sorts the caller's vector in place, a missing threshold first and then by rising
    // value: thresholds 100, none, 50 with ids 1, 2, 3 end up as ids 2, 3, 1, and the first is the
    // default. Code that keeps indexes into the vector must expect the new order.
    std::vector<MemberLevelBean> levels = {level(1, 100), level(2, std::nullopt), level(3, 50)};
    const auto chosen = MemberCommonHandler::findDefault(&levels);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, 2);
    EXPECT_EQ(levels[1].id, 3);
    EXPECT_EQ(levels[2].id, 1);
    EXPECT_FALSE(MemberCommonHandler::findDefault(nullptr));
}

TEST_F(MemberHelpers, FormValuesAreWrittenAndReadThroughTheRecord)
{
    Translations::setLocale(kChinese);
    MemberInfoBean member;
    member.id = 501;
    member.shopId = 101;
    MemberCustomAttr existing;
    existing.id = 71;
    existing.name = "爱好";
    existing.value = R"(["跑步"])";
    member.properties = std::vector<MemberCustomAttr>{existing};

    // A new custom entry has no id of its own; an existing one keeps its id.
    const MemberInfoAttrBean source = attrRow(2, "source", "会员来源", 3);
    MemberAtrrInfoHandler::onFieldValueChanged(&member, QStringLiteral("门店"), std::nullopt, source);
    const MemberInfoAttrBean hobby = attrRow(2, "hobby", "爱好", 4);
    MemberAtrrInfoHandler::onFieldValueChanged(&member, QStringLiteral("[]"), std::nullopt, hobby);
    ASSERT_EQ(member.properties->size(), 2u);
    EXPECT_EQ((*member.properties)[0].id, 71);
    // Clearing every choice keeps the property with an empty array instead of removing it; it then
    // reads back as empty text.
    EXPECT_EQ((*member.properties)[0].value, "[]");
    EXPECT_FALSE((*member.properties)[1].id);
    EXPECT_EQ((*member.properties)[1].memberId, 501);
    EXPECT_EQ((*member.properties)[1].shopId, 101);
    EXPECT_EQ(MemberAtrrInfoHandler::getValueFromBean(&member, source), QStringLiteral("门店"));
    EXPECT_EQ(MemberAtrrInfoHandler::getValueFromBean(&member, hobby), QString());

    // A custom row named like a member field writes both; reading gives the field.
    const MemberInfoAttrBean email = attrRow(2, "email", "联系邮箱", 1);
    MemberAtrrInfoHandler::onFieldValueChanged(&member, QStringLiteral("a@b.c"), std::nullopt, email);
    EXPECT_EQ(member.email, "a@b.c");
    EXPECT_EQ(member.properties->size(), 3u);

    struct Case
    {
        const char* name;
        std::optional<QString> text;
        std::optional<int64_t> number;
        std::optional<QString> read;
    };
    // The cases share one member and run in order. With neither text nor number nothing is
    // written, so the first case reads an unset gender as "0". Status 7 has no text and reads as
    // empty, whereas a field name that is not known reads as no value at all. The birthday goes in
    // as the milliseconds of local midnight and comes back as the same local day.
    const Case cases[] = {
        {"gender", std::nullopt, std::nullopt, QStringLiteral("0")},
        {"gender", QStringLiteral("2"), std::nullopt, QStringLiteral("2")},
        {"status", std::nullopt, 2, trKey(QStringLiteral("str_guashi"))},
        {"status", std::nullopt, 7, QString()},
        {"level", QStringLiteral("金卡会员"), 2, QStringLiteral("金卡会员")},
        {"pointExPiredDate", QStringLiteral("9999-12-31"), std::nullopt, QStringLiteral("9999-12-31")},
        {"birthDay", std::nullopt, QDateTime(QDate(1990, 5, 28), QTime(0, 0)).toMSecsSinceEpoch(),
         QStringLiteral("1990-05-28")},
        {"name", QString(), std::nullopt, QString()},
        {"unknownField", QStringLiteral("x"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const MemberInfoAttrBean row = attrRow(1, c.name, c.name, 1);
        if (c.text || c.number) MemberAtrrInfoHandler::onFieldValueChanged(&member, c.text, c.number, row);
        EXPECT_EQ(MemberAtrrInfoHandler::getValueFromBean(&member, row), c.read) << c.name;
    }
    // The level case passed both a text and a number: the text is what reads back, and the number
    // 2 is stored here as the level's id.
    EXPECT_EQ(member.emlId, 2);
    EXPECT_EQ(MemberAtrrInfoHandler::getValueFromBean(&member, attrRow(1, nullptr, "无名", 1)), std::nullopt);
    EXPECT_EQ(MemberAtrrInfoHandler::dataTypeOf(attrRow(2, "x", "x", 3)), DataType::oneSelect);
    EXPECT_EQ(MemberAtrrInfoHandler::dataTypeOf(attrRow(2, "x", "x", 4)), DataType::moreSelect);
    EXPECT_EQ(MemberAtrrInfoHandler::dataTypeOf(attrRow(2, "x", "x", 2)), DataType::text);
}
