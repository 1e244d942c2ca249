#include "utils/safe_util.h"
#include "utils/x_number_text_input_formatter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct IntCase
{
    const char* text;  // nullptr: no text
    std::optional<qint64> value;
};

TEST(SafeUtil, ParsingOddIntegerTexts)
{
    const IntCase cases[] = {{nullptr, std::nullopt},
                             {"", std::nullopt},
                             {"42", 42},
                             {" 42 ", 42},
                             {"-7", -7},
                             {"+7", 7},
                             {"0x1F", 31},
                             {"-0x10", -16},
                             {"12.5", std::nullopt},
                             {"1 2", std::nullopt},
                             {"abc", std::nullopt},
                             {"-", std::nullopt},
                             {"0x", std::nullopt},
                             {"١٢", std::nullopt},
                             {"9223372036854775807", std::numeric_limits<qint64>::max()},
                             {"-9223372036854775808", std::numeric_limits<qint64>::min()},
                             {"9223372036854775808", std::nullopt}};
    for (const auto& c : cases) {
        const char* label = c.text ? c.text : "null";
        EXPECT_EQ(SafeUtil::stringToIntMaybeNull(c.text), c.value) << label;
        EXPECT_EQ(SafeUtil::stringToInt(c.text), c.value.value_or(0)) << label;
        const auto std = c.text ? std::optional<std::string>(c.text) : std::nullopt;
        EXPECT_EQ(SafeUtil::stringToInt(std), c.value.value_or(0)) << label;
    }
}

struct DoubleCase
{
    const char* text;
    std::optional<double> maybeNull;  // what stringToDoubleMaybeNull gives
};

TEST(SafeUtil, ParsingOddRealTexts)
{
    const DoubleCase cases[] = {{nullptr, 0.0},          {"", std::nullopt},
                                {"12.5", 12.5},          {" -.5 ", -0.5},
                                {"1e5", 100000.0},       {"+2.", 2.0},
                                {"1.2.3", std::nullopt}, {"12a", std::nullopt},
                                {"NaN", std::nullopt},   {"Infinity", std::nullopt},
                                {"1e400", std::nullopt}, {"0x10", std::nullopt},
                                {"1e-400", 0.0},         {"-1e-400", -0.0},
                                {"1e-999999", 0.0},      {"0.00001e-400", 0.0},
                                {"123e-400", 0.0},       {"0.001e312", std::nullopt},
                                {"1,5", std::nullopt},   {".", std::nullopt}};
    for (const auto& c : cases) {
        const char* label = c.text ? c.text : "null";
        EXPECT_EQ(SafeUtil::stringToDoubleMaybeNull(c.text), c.maybeNull) << label;
        EXPECT_EQ(SafeUtil::stringToDouble(c.text), c.maybeNull.value_or(0.0)) << label;
    }
}

TEST(SafeUtil, IntToStringFallsBackToTheDefault)
{
    EXPECT_EQ(SafeUtil::intToString(std::optional<int>(), "0"), "0");
    EXPECT_EQ(SafeUtil::intToString(std::optional<int>()), "");
    EXPECT_EQ(SafeUtil::intToString(std::optional<int>(5), "0"), "5");
    EXPECT_EQ(SafeUtil::intToString(12.0), "12.0");
    EXPECT_EQ(SafeUtil::intToString(QString(), "-"), "-");
}

struct EditCase
{
    const char* name;
    XNumberTextInputFormatter formatter;
    TextEditingValue oldValue;
    TextEditingValue newValue;
    TextEditingValue expected;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

const XNumberTextInputFormatter kPrice(7, 2, true);
const XNumberTextInputFormatter kBarcode(20, 0, false);

TextEditingValue at(const char* text, int cursor)
{
    return {QString::fromUtf8(text), TextSelection::collapsed(cursor)};
}

class NumberInputFilter : public ::testing::TestWithParam<EditCase>
{};

TEST_P(NumberInputFilter, FiltersEdits)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(c.formatter.filterEdit(c.oldValue, c.newValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NumberInputFilter,
    ::testing::Values(EditCase{"PointAloneBecomesZeroPoint", kPrice, at("", 0), at(".", 1), at("0.", 2)},
                      EditCase{"LeadingPointCompleted", kPrice, at(".", 1), at(".5", 2), at("0.5", 3)},
                      EditCase{"EighthIntegerDigitRefused", kPrice, at("1234567", 7), at("12345678", 8),
                               at("1234567", 7)},
                      EditCase{"SevenDigitsWithDecimalsAccepted", kPrice, at("1234567.1", 9), at("1234567.12", 10),
                               at("1234567.12", 10)},
                      EditCase{"ThirdDecimalRefused", kPrice, at("1.23", 4), at("1.234", 5), at("1.23", 4)},
                      EditCase{"SecondPointRefused", kPrice, at("1.2", 3), at("1.2.", 4), at("1.2", 3)},
                      EditCase{"LetterRefused", kPrice, at("12", 2), at("12a", 3), at("12", 2)},
                      EditCase{"LoneMinusRefused", kPrice, at("", 0), at("-", 1), at("", 0)},
                      EditCase{"RefusalKeepsOldCursor", kPrice, at("1234567", 3), at("12345678", 4), at("1234567", 3)},
                      EditCase{"ClearingAccepted", kPrice, at("12.5", 4), at("", 0), at("", 0)},
                      EditCase{"BlanksTrimmedCursorKeptInside", kPrice, at("12", 2), at("12 ", 3), at("12", 2)},
                      EditCase{"CursorMidTextFollowsEdit", kPrice, at("15", 1), at("125", 2), at("125", 2)},
                      EditCase{"TwentiethBarcodeDigitAccepted", kBarcode, at("1234567890123456789", 19),
                               at("12345678901234567890", 20), at("12345678901234567890", 20)},
                      EditCase{"TwentyFirstBarcodeDigitRefused", kBarcode, at("12345678901234567890", 20),
                               at("123456789012345678901", 21), at("12345678901234567890", 20)},
                      EditCase{"PointInBarcodeRefused", kBarcode, at("12", 2), at("12.", 3), at("12", 2)},
                      EditCase{"LeadingZerosOfBarcodeKept", kBarcode, at("00", 2), at("006", 3), at("006", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
