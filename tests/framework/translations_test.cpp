// Text lookup in the two tables of the language pack.
#include "uikit_fixture.h"

#include "framework/translations.h"
#include "languagepack/messages.h"

#include <QLineEdit>
#include <QMenu>

namespace {

// Adds nothing of its own, but the base's TearDown puts the locale back to zh_CN after each test,
// so a test here may end in whatever locale its last case set.
class Lookup : public UiKitTest
{};

TEST_F(Lookup, TablesCoverTheSameKeysWithTheSamePlaceholders)
{
    // The Chinese table is the full one: a key may be missing from the English table, but an
    // English key must exist in the Chinese.
    const TranslationTable& zh = intlZhCn();
    const TranslationTable& en = intlEnUs();
    // An exact count, so adding or removing a Chinese key means changing this number too.
    EXPECT_EQ(zh.size(), 1042);
    for (auto it = zh.constBegin(); it != zh.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it.key().startsWith(QStringLiteral("str_")));
        EXPECT_FALSE(it.value().isEmpty());
        // For a missing key value() would give an empty string with no "%s", and a Chinese-only
        // text with placeholders would then fail the comparison.
        if (!en.contains(it.key())) continue;
        EXPECT_EQ(it.value().count(QStringLiteral("%s")), en.value(it.key()).count(QStringLiteral("%s")));
    }
    for (auto it = en.constBegin(); it != en.constEnd(); ++it)
        EXPECT_TRUE(zh.contains(it.key())) << it.key().toStdString();
    const auto keys = Messages::keys();
    // Stops the test here on a wrong size, since keys[0] and keys[1] are read next; their order is
    // checked as well.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].first, QStringLiteral("en_US"));
    EXPECT_EQ(keys[1].first, QStringLiteral("zh_CN"));
}

TEST_F(Lookup, LocalesReadTheirLanguageOrTheFallback)
{
    struct Case
    {
        const char* locale;
        const char* expected;
    };
    // The language alone decides: zh reads Chinese whatever its region, script or separator, and a
    // language without a table, such as fr or ja, reads English.
    const Case cases[] = {
        {"zh_CN", "提示"},   {"zh_TW", "提示"},   {"zh_Hans_SG", "提示"}, {"zh-HK", "提示"}, {"en_US", "prompt"},
        {"en_GB", "prompt"}, {"fr_FR", "prompt"}, {"ja_JP", "prompt"},    {"de", "prompt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Translations::setLocale(LocaleCode::parse(QString::fromLatin1(c.locale)));
        EXPECT_EQ(trKey(QStringLiteral("str_tishi")), QString::fromUtf8(c.expected));
        // A key that no table holds is shown as it stands, in every locale.
        EXPECT_EQ(trKey(QStringLiteral("str_no_such_key")), QStringLiteral("str_no_such_key"));
        // Keys match exactly, case included.
        EXPECT_EQ(trKey(QStringLiteral("STR_TISHI")), QStringLiteral("STR_TISHI"));
    }
    // The script is skipped and a withdrawn country code is replaced.
    EXPECT_EQ(LocaleCode::parse(QStringLiteral("zh_Hans_SG")), LocaleCode(QStringLiteral("zh"), QStringLiteral("SG")));
    // Withdrawn language codes are replaced like country codes: iw is the old code for Hebrew, now
    // he.
    EXPECT_EQ(LocaleCode::parse(QStringLiteral("iw_IL")).language, QStringLiteral("he"));
    EXPECT_EQ(LocaleCode::parse(QStringLiteral("de_DD")).country, QStringLiteral("DE"));
    EXPECT_EQ(LocaleCode::fromLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::Singapore)),
              LocaleCode(QStringLiteral("zh"), QStringLiteral("SG")));
}

TEST_F(Lookup, ChineseOnlyKeysFallBackAcrossLanguages)
{
    // A table without the key lets the lookup go on to the fallback.
    Translations::setKeys({{QStringLiteral("en_US"), {{QStringLiteral("str_a"), QStringLiteral("A")}}},
                           {QStringLiteral("zh_CN"), {{QStringLiteral("str_b"), QStringLiteral("乙")}}}});
    // No table is named zh_TW, so the zh_CN one serves: it holds str_b but not str_a, which is
    // then found in en_US.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("TW")));
    EXPECT_EQ(trKey(QStringLiteral("str_a")), QStringLiteral("A"));
    EXPECT_EQ(trKey(QStringLiteral("str_b")), QStringLiteral("乙"));
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("GB")));
    // The fallback does not run the other way: English lacks str_b, so the key itself comes back
    // although the Chinese table has it.
    EXPECT_EQ(trKey(QStringLiteral("str_b")), QStringLiteral("str_b"));
    // The tables outlive the test and TearDown resets only the locale, so without this later tests
    // in the process would look up in the two small tables.
    Translations::setKeys(Messages::keys());
}

TEST_F(Lookup, PlaceholdersFillInOrder)
{
    struct Case
    {
        const char* locale;
        const char* key;
        QStringList args;
        const char* expected;
    };
    // Each argument takes the first "%s" still in the text. With too few arguments the rest stay
    // visible, and surplus ones are dropped. For str_zhuanzhi, "A%s" goes in first, then "B" fills
    // the "%s" it brought along, which leaves the text's own second placeholder unfilled.
    const Case cases[] = {
        {"zh_CN", "str_time", {"2", "15"}, "2小时15分"},
        {"en_US", "str_time", {"2", "15"}, "2 hours 15 minutes"},
        {"zh_CN", "str_time", {"2"}, "2小时%s分"},
        {"en_US", "str_time", {}, "%s hours %s minutes"},
        {"zh_CN", "str_money", {"12.50"}, "¥12.50"},
        {"en_GB", "str_money", {"12.50"}, "¥12.50"},
        {"zh_CN", "str_money", {"1", "2", "3"}, "¥1"},
        // An argument holding "%s" is filled by the next one.
        {"zh_CN", "str_zhuanzhi", {"A%s", "B"}, "AB转至%s"},
        {"fr_FR", "str_no_such_key", {"x"}, "str_no_such_key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        Translations::setLocale(LocaleCode::parse(QString::fromLatin1(c.locale)));
        EXPECT_EQ(trArgs(QString::fromLatin1(c.key), c.args), QString::fromUtf8(c.expected));
    }
}

TEST_F(Lookup, TextMenuOfFieldsSpeaksTheWindowsLanguage)
{
    // Builds a new field and menu on each call, because a menu's texts are fixed when it is
    // created. The caller owns the menu, hence the unique_ptr. A label such as "Cu&t\tCtrl+X" is
    // returned as "Cut".
    auto menuTexts = [] {
        QLineEdit field(QStringLiteral("1234"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // Without the mnemonic mark and the shortcut shown beside the label.
        for (QAction* action : menu->actions())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
        return texts;
    };
    // The frame starts in its default locale, zh_CN, so the first menu must be Chinese.
    makeFrame(QSize(960, 540));
    const QStringList chinese = menuTexts();
    for (const char* label : {"剪切", "复制", "粘贴", "全选"})
        EXPECT_TRUE(chinese.contains(QString::fromUtf8(label))) << label;
    frame->relocalise(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    const QStringList english = menuTexts();
    EXPECT_FALSE(english.contains(QStringLiteral("剪切")));
    EXPECT_TRUE(english.contains(QStringLiteral("Select All")));
}

}  // namespace
