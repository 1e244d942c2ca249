// The text rules of the two raw-keyboard fields, key by key.
#include "common/raw_key_rules.h"

#include <gtest/gtest.h>

namespace {

RawKey key(const QString& label)
{
    return RawKey{label, label};
}
const RawKey kEnter{QStringLiteral("\r"), QStringLiteral("Enter")};
const RawKey kBackspace{QStringLiteral("\b"), QStringLiteral("Backspace")};
const RawKey kShift{QString(), QStringLiteral("Shift")};

// Types `keys` ('<' is Backspace, '!' Enter, '^' Shift) into a number field.
struct Typed
{
    QString text;
    int changes = 0;
    int enters = 0;
};
Typed typeNumber(const QString& keys, int maxIntegerDigits, int maxDecimals, QString text = {})
{
    Typed out{text};
    for (const QChar c : keys) {
        const RawKey k = c == QLatin1Char('<')   ? kBackspace
                         : c == QLatin1Char('!') ? kEnter
                         : c == QLatin1Char('^') ? kShift
                                                 : key(QString(c));
        const RawKeyResult r = RawKeyRules::numberKey(out.text, k, maxIntegerDigits, maxDecimals);
        out.text = r.text;
        out.changes += r.textChanged;
        out.enters += r.enter;
    }
    return out;
}

struct NumberCase
{
    const char* name;
    const char* keys;
    int maxIntegerDigits;
    int maxDecimals;
    const char* start;
    const char* expected;
};

class NumberFieldRules : public ::testing::TestWithParam<NumberCase>
{};

TEST_P(NumberFieldRules, BuildsTheTextWithinTheLimits)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(typeNumber(QString::fromUtf8(c.keys), c.maxIntegerDigits, c.maxDecimals, QString::fromUtf8(c.start)).text,
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, NumberFieldRules,
    ::testing::Values(NumberCase{"sixDigitsKeepFive", "123456", 5, 2, "", "12345"},
                      NumberCase{"pointAndThreeDecimalsKeepTwo", "123456.789", 5, 2, "", "12345.78"},
                      NumberCase{"threeBackspacesBackToInteger", "123456.789<<<", 5, 2, "", "12345"},
                      NumberCase{"zeroTakesNoDigit", "05", 5, 2, "", "0"},
                      NumberCase{"zeroPointFive", "0.5", 5, 2, "", "0.5"},
                      NumberCase{"pointOnEmptyDropped", ".5", 5, 2, "", "5"},
                      NumberCase{"secondPointDropped", "1.2.3", 5, 2, "", "1.23"},
                      NumberCase{"noDecimalsNoPoint", "12.34", 4, 0, "", "1234"},
                      NumberCase{"plateTakesNoFifthDigit", "12345", 4, 0, "", "1234"},
                      NumberCase{"weightThreeDecimals", "2.5009", 5, 3, "", "2.500"},
                      NumberCase{"pettyCashSevenDigits", "123456789", 7, 2, "", "1234567"},
                      NumberCase{"ownerTextWithTwoDecimalsFull", "9", 5, 2, "3.50", "3.50"},
                      NumberCase{"ownerTextBackspaced", "<<9", 5, 2, "3.50", "3.9"},
                      NumberCase{"lettersAndSignsDropped", "1a-+2", 5, 2, "", "12"},
                      NumberCase{"enterChangesNothing", "12!", 5, 2, "", "12"},
                      NumberCase{"backspaceOnEmpty", "<", 5, 2, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFieldRules, CallbackRunsOnlyForChangesAndForAKeyWithoutCharacter)
{
    EXPECT_EQ(typeNumber(QStringLiteral("<"), 5, 2).changes, 0) << "Backspace on an empty text";
    EXPECT_EQ(typeNumber(QStringLiteral("!"), 5, 2).changes, 0) << "Enter";
    EXPECT_EQ(typeNumber(QStringLiteral("!"), 5, 2).enters, 1);
    EXPECT_EQ(typeNumber(QStringLiteral("05"), 5, 2).changes, 1) << "the digit after a lone 0 is dropped";
    // Shift counts as a digit label that adds nothing: the text stays, the
    // callback runs while the text is empty or may take digits.
    const Typed shift = typeNumber(QStringLiteral("^1^"), 5, 2);
    EXPECT_EQ(shift.text, QStringLiteral("1"));
    EXPECT_EQ(shift.changes, 3);
    EXPECT_EQ(typeNumber(QStringLiteral("^"), 5, 2, QStringLiteral("12345")).changes, 0) << "no room left";
}

TEST(ScannerFieldRules, CollectsDigitsOnlyAndReportsEnter)
{
    QString text;
    int enters = 0;
    for (const RawKey& k :
         {key("1"), key("2"), key("a"), key("3"), key("-"), key("4"), kShift, kBackspace, key("5"), kEnter}) {
        const RawKeyResult r = RawKeyRules::scannerKey(text, k);
        text = r.text;
        enters += r.enter;
    }
    EXPECT_EQ(text, QStringLiteral("1235"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(RawKeyRules::scannerKey(QString(), kBackspace).text, QString());
    EXPECT_EQ(RawKeyRules::scannerKey(QStringLiteral("12"), key(".")).text, QStringLiteral("12"));
}

TEST(RawKeyKind, NeverCarriesTheCharacter)
{
    EXPECT_EQ(key("7").kind(), QStringLiteral("digit"));
    EXPECT_EQ(key("x").kind(), QStringLiteral("other character"));
    EXPECT_EQ(kEnter.kind(), QStringLiteral("Enter"));
    EXPECT_EQ(kShift.kind(), QStringLiteral("no character"));
}

}  // namespace
