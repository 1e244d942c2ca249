/*
 * Checks exact decimal arithmetic on Amount with tables of operands and expected results. Operands
 * mostly enter as text through A(), pass through an operator, a rounding or a division, and come
 * back as shortest text, so no binary real blurs the input or the expected value. Compile-time
 * checks keep reals from slipping in or out by conversion. Later tests cover the edges where
 * reals, JSON numbers and typed text come in or go out, and hold the results against
 * ArithmeticComputor.
 */
#include "models/json_mapping.h"
#include "models/amount.h"
#include "utils/arithmetic_computor.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace {

using Rounding = Amount::Rounding;

// Goes through the throwing reader, so a mistyped number in a table fails its test with an
// exception instead of turning into some other value.
Amount A(const char* text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// A real never turns into an amount, nor an amount into a real, unasked; a
// whole number converts, exactly.
static_assert(!std::is_convertible_v<double, Amount>);
// Stricter than the check above: even an explicit Amount(0.1) must not compile, which leaves
// fromReal as the visible way in for a real.
static_assert(!std::is_constructible_v<Amount, double>);
// float is a type of its own in overload resolution, so the check on double does not cover it.
static_assert(!std::is_constructible_v<Amount, float>);
static_assert(!std::is_convertible_v<Amount, double>);
static_assert(std::is_convertible_v<int, Amount>);
// A bool converts to int by itself, so without a refusal Amount(true) would quietly become 1.
static_assert(!std::is_constructible_v<Amount, bool>);

enum class Op { add, subtract, multiply };

// One row for both forms of an operator, a + b and a += b. The operands stay text because a
// literal such as 0.1 would already be inexact as a double.
struct OperatorCase
{
    const char* a;
    Op op;
    const char* b;
    const char* expected;  // shortest text
};

TEST(Amount, OperatorsAreExact)
{
    // Two rows go past what built-in types hold: 99999999999999999999.99 + 0.01 carries through
    // twenty digits, beyond a 64-bit integer and beyond the roughly 16 digits of a double. Rows
    // with a zero result expect "0" without a sign, also for 0 * -3.5.
    const OperatorCase cases[] = {
        {"0.1", Op::add, "0.2", "0.3"},
        {"-0.1", Op::add, "0.1", "0"},
        {"19.99", Op::add, "0.01", "20"},
        {"-1.25", Op::add, "-0.75", "-2"},
        {"99999999999999999999.99", Op::add, "0.01", "100000000000000000000"},
        {"0.3", Op::subtract, "0.1", "0.2"},
        {"0.1", Op::subtract, "0.3", "-0.2"},
        {"-5", Op::subtract, "-5", "0"},
        {"1", Op::subtract, "0.0000001", "0.9999999"},
        {"0.1", Op::multiply, "3", "0.3"},
        {"1.235", Op::multiply, "12.8", "15.808"},  // a product is not rounded unasked
        {"-2.5", Op::multiply, "-2", "5"},
        {"-2.5", Op::multiply, "2", "-5"},
        {"0", Op::multiply, "-3.5", "0"},
        {"0.001", Op::multiply, "0.001", "0.000001"},
        {"123456789012345678.9", Op::multiply, "1000", "123456789012345678900"},
    };
    for (const auto& c : cases) {
        Amount result;
        // Starts as the left operand, so the compound operator below has the same inputs as the
        // plain one.
        Amount accumulated = A(c.a);
        switch (c.op) {
        case Op::add:
            result = A(c.a) + A(c.b);
            accumulated += A(c.b);
            break;
        case Op::subtract:
            result = A(c.a) - A(c.b);
            accumulated -= A(c.b);
            break;
        case Op::multiply:
            result = A(c.a) * A(c.b);
            accumulated *= A(c.b);
            break;
        }
        // Comparing text also pins the form: 19.99 + 0.01 must read "20", not "20.00".
        EXPECT_EQ(result.toShortestText(), c.expected) << c.a << " op " << c.b;
        EXPECT_EQ(accumulated, result) << c.a << " compound op " << c.b;
    }
}

TEST(Amount, NegationAndAbsolute)
{
    // Zero is a row because its negation has to stay "0" and not turn into "-0".
    const std::tuple<const char*, const char*, const char*> cases[] = {// value, negated, absolute
                                                                       {"0", "0", "0"},
                                                                       {"1.5", "-1.5", "1.5"},
                                                                       {"-1.5", "1.5", "1.5"},
                                                                       {"-0.06", "0.06", "0.06"}};
    for (const auto& [value, negated, absolute] : cases) {
        EXPECT_EQ((-A(value)).toShortestText(), negated) << value;
        EXPECT_EQ(A(value).abs().toShortestText(), absolute) << value;
        EXPECT_EQ(-(-A(value)), A(value)) << value;
    }
    // A minus sign in front of zero is dropped, so sign() has three outcomes and code may test for
    // 0 without a special case.
    EXPECT_EQ(A("-0").sign(), 0);
    EXPECT_EQ(A("-0.01").sign(), -1);
    EXPECT_EQ(A("0.01").sign(), 1);
}

struct RoundingCase
{
    const char* value;
    int decimals;
    Rounding rounding;
    const char* expected;
};

TEST(Amount, RoundingRules)
{
    // The modes part ways on negative values: to two decimals -3.339 goes TowardZero to -3.33,
    // while Down takes -3.331 to the lower -3.34. Ties such as 2.5 and -2.5 move away from zero to
    // 3 and -3. The row 1.005 gives 1.01, which a double would miss, since the nearest double lies
    // just below 1.005.
    const RoundingCase cases[] = {
        {"2.345", 2, Rounding::HalfAwayFromZero, "2.35"},
        {"-2.345", 2, Rounding::HalfAwayFromZero, "-2.35"},
        {"2.3449", 2, Rounding::HalfAwayFromZero, "2.34"},
        {"-2.3449", 2, Rounding::HalfAwayFromZero, "-2.34"},
        {"2.5", 0, Rounding::HalfAwayFromZero, "3"},
        {"-2.5", 0, Rounding::HalfAwayFromZero, "-3"},
        {"0.5", 0, Rounding::HalfAwayFromZero, "1"},
        {"1.005", 2, Rounding::HalfAwayFromZero, "1.01"},
        {"1.0005", 3, Rounding::HalfAwayFromZero, "1.001"},
        {"-1.0005", 3, Rounding::HalfAwayFromZero, "-1.001"},
        {"0.0004", 3, Rounding::HalfAwayFromZero, "0"},
        {"-0.004", 2, Rounding::HalfAwayFromZero, "0"},
        {"12.5", 2, Rounding::HalfAwayFromZero, "12.5"},  // nothing to round
        {"3.339", 2, Rounding::TowardZero, "3.33"},
        {"-3.339", 2, Rounding::TowardZero, "-3.33"},
        {"3.339", 2, Rounding::Down, "3.33"},
        {"-3.331", 2, Rounding::Down, "-3.34"},
        {"12.349", 2, Rounding::Down, "12.34"},
        {"-0.001", 2, Rounding::Down, "-0.01"},
        {"-0.001", 2, Rounding::TowardZero, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A(c.value).rounded(c.decimals, c.rounding).toShortestText(), c.expected)
            << c.value << " to " << c.decimals << " rounding " << static_cast<int>(c.rounding);
    // The named forms fix both the decimals and the rule: two for money, three for weight. Both
    // values are ties, so cutting toward zero would give 2.34 and -1.234 instead.
    EXPECT_EQ(A("2.345").roundedMoney(), A("2.35"));
    EXPECT_EQ(A("-1.2345").roundedWeight(), A("-1.235"));
}

TEST(Amount, FormatsTheExactValueHalfAwayFromZero)
{
    // Unlike the shortest text, the fixed form pads with zeros, so 3 to two decimals is "3.00".
    // The sign is settled after rounding: -0.004 becomes "0.00", while -0.005 is a tie and becomes
    // "-0.01". The tie 0.125 gives "0.13", where rounding half to even would give "0.12".
    const std::tuple<const char*, int, const char*> cases[] = {
        {"1.005", 2, "1.01"},  // the decimal, not the real next to it, is rounded
        {"12.5", 2, "12.50"},
        {"3", 2, "3.00"},
        {"-0.004", 2, "0.00"},
        {"-0.005", 2, "-0.01"},
        {"0.125", 2, "0.13"},
        {"-0.125", 2, "-0.13"},
        {"1.2345", 3, "1.235"},
        {"0.0005", 3, "0.001"},
        {"1.2", 3, "1.200"},
        {"2.5", 0, "3"},
        {"123456789012345678901234.5", 2, "123456789012345678901234.50"},
    };
    for (const auto& [value, decimals, text] : cases) EXPECT_EQ(A(value).toFixed(decimals), text) << value;
    // The money text has two decimals and the weight text three, padded or rounded as toFixed does
    // it.
    EXPECT_EQ((A("0.1") + A("0.2")).toMoneyText(), "0.30");
    EXPECT_EQ(A("1.2").toWeightText(), "1.200");
    EXPECT_EQ(A("-7.0005").toWeightText(), "-7.001");
}

struct DivisionCase
{
    const char* a;
    const char* b;
    int decimals;
    Rounding rounding;
    const char* expected;
};

TEST(Amount, DivisionRoundsAsAsked)
{
    // The rule applies to the true quotient, not to an already shortened one. 20 / 3 is 6.666...,
    // so it gives 6.67 by half away from zero and 6.66 toward zero; -20 / 3 gives -6.67 with Down,
    // since that is the lower neighbour.
    const DivisionCase cases[] = {
        {"10", "3", 2, Rounding::HalfAwayFromZero, "3.33"},
        {"20", "3", 2, Rounding::HalfAwayFromZero, "6.67"},
        {"-20", "3", 2, Rounding::HalfAwayFromZero, "-6.67"},
        {"20", "-3", 2, Rounding::HalfAwayFromZero, "-6.67"},
        {"20", "3", 2, Rounding::TowardZero, "6.66"},
        {"-20", "3", 2, Rounding::TowardZero, "-6.66"},
        {"-20", "3", 2, Rounding::Down, "-6.67"},
        {"1", "8", 2, Rounding::HalfAwayFromZero, "0.13"},  // a tie
        {"-1", "8", 2, Rounding::HalfAwayFromZero, "-0.13"},
        {"1", "8", 2, Rounding::TowardZero, "0.12"},
        {"1", "3", 0, Rounding::HalfAwayFromZero, "0"},
        {"0.3", "0.1", 2, Rounding::HalfAwayFromZero, "3"},
        {"1500", "1000", 3, Rounding::HalfAwayFromZero, "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A(c.a).divide(A(c.b), c.decimals, c.rounding).toShortestText(), c.expected) << c.a << " / " << c.b;

    // Here the number of decimals limits just the quotients that do not end. 1 / 8 keeps its full
    // 0.125 although the cut is 2, and 1 / 64 keeps six decimals with a cut of 5. 2 / 3 is cut to
    // 0.66, not rounded to 0.67, and negative quotients are cut toward zero as well.
    const std::tuple<const char*, const char*, int, const char*> keeping[] = {
        {"1", "8", 2, "0.125"},    {"1", "64", 5, "0.015625"},  {"2", "3", 2, "0.66"},
        {"10", "3", 5, "3.33333"}, {"-10", "3", 5, "-3.33333"}, {"-1", "3", 5, "-0.33333"}};
    for (const auto& [a, b, cut, expected] : keeping)
        EXPECT_EQ(A(a).divideKeepingTerminating(A(b), cut).toShortestText(), expected) << a << " / " << b;
}

TEST(Amount, DivisionByZeroThrowsDomainError)
{
    // The divisor is judged by value, so the spelling of zero does not matter. The second check is
    // 0 / 0, which must throw too and not yield zero.
    for (const char* zero : {"0", "-0", "0.00"}) {
        EXPECT_THROW(A("1").divide(A(zero), 2, Rounding::HalfAwayFromZero), std::domain_error) << zero;
        EXPECT_THROW(A("0").divideKeepingTerminating(A(zero), 2), std::domain_error) << zero;
    }
}

TEST(Amount, ComparesByValue)
{
    // The ordering is strong, so 1.50 and 1.5 are the same value and not merely equivalent. The
    // last row differs by 0.01 at a size where neighbouring doubles lie thousands apart; compared
    // as reals the two would be equal.
    const std::tuple<Amount, Amount, std::strong_ordering> cases[] = {
        {A("0.1") + A("0.2"), A("0.3"), std::strong_ordering::equal},
        {A("1.50"), A("1.5"), std::strong_ordering::equal},
        {A("-0"), Amount(), std::strong_ordering::equal},
        {Amount(3), A("3.000"), std::strong_ordering::equal},
        {A("2"), A("1.99"), std::strong_ordering::greater},
        {A("10"), A("9.999"), std::strong_ordering::greater},  // not by text
        {A("-2"), A("-1.99"), std::strong_ordering::less},
        {A("-0.01"), A("0"), std::strong_ordering::less},
        {A("100000000000000000000.01"), A("100000000000000000000"), std::strong_ordering::greater},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(a <=> b, order) << a << " vs " << b;
        // Checked apart from <=>, because a hand-written <=> does not supply == in C++; the two
        // operators must agree.
        EXPECT_EQ(a == b, order == std::strong_ordering::equal) << a << " vs " << b;
    }
}

TEST(Amount, RealsComeInByTheirShortestText)
{
    // A real stands for the shortest decimal that reads back to the same double. 0.1 therefore
    // becomes exactly 0.1 and not the long binary expansion, while 0.30000000000000004 keeps its
    // digits because 0.3 is a different double.
    const std::pair<double, const char*> cases[] = {{0.1, "0.1"},
                                                    {12.0, "12"},
                                                    {-0.0, "0"},
                                                    {1e-7, "0.0000001"},
                                                    {-2.345, "-2.345"},
                                                    {1e21, "1000000000000000000000"},
                                                    {0.30000000000000004, "0.30000000000000004"}};
    for (const auto& [real, text] : cases) EXPECT_EQ(Amount::fromReal(real).toShortestText(), text) << text;

    // On plain doubles 0.1 + 0.2 is 0.30000000000000004; adding as amounts and converting last
    // gives 0.3.
    EXPECT_EQ((Amount::fromReal(0.1) + Amount::fromReal(0.2)).toReal(), 0.3);
    EXPECT_EQ(A("0.1").toReal(), 0.1);
    EXPECT_EQ(A("-2.35").toReal(), -2.35);
    // NaN and the infinities have no decimal value, so they are refused on the way in, although
    // toReal may hand out an infinity.
    EXPECT_THROW(Amount::fromReal(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(Amount::fromReal(std::numeric_limits<double>::infinity()), std::invalid_argument);
    // A product can leave the range of reals: an infinity of its sign, as on reals.
    EXPECT_EQ((A("1e200") * A("1e200")).toReal(), std::numeric_limits<double>::infinity());
    EXPECT_EQ((A("-1e200") * A("1e200")).toReal(), -std::numeric_limits<double>::infinity());
    // The exact product 1e-400 is smaller than the smallest double above zero, so it ends as 0.0
    // without an error.
    EXPECT_EQ((A("1e-200") * A("1e-200")).toReal(), 0.0);
}

TEST(Amount, RecordNumbersAtTheEdge)
{
    EXPECT_EQ(Amount::fromNumber(jsonmap::Number(12)).toShortestText(), "12");
    EXPECT_EQ(Amount::fromNumber(jsonmap::Number(0.1)).toShortestText(), "0.1");
    // An integer the back end sent stays exact even where a real could not hold it.
    EXPECT_EQ(Amount::fromNumber(jsonmap::Number(9007199254740993LL)).toShortestText(), "9007199254740993");
    // An amount with a fraction goes out as a real number and leaves its trailing zero behind.
    const jsonmap::Number out = A("12.50").toNumber();
    EXPECT_FALSE(out.isInteger());
    EXPECT_EQ(out.toDouble(), 12.5);
}

TEST(Amount, ParsesTypedAndReceivedTexts)
{
    // Blanks around the number, a leading plus, a missing zero before the point and an exponent
    // are accepted. A comma is not a decimal point here: "1,5" is refused rather than read as 1 or
    // 15.
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"12.50", "12.5"},  {" 3 ", "3"},       {"-0.06", "-0.06"},    {".5", "0.5"},         {"+3", "3"},
        {"1e-3", "0.001"},  {"", std::nullopt}, {"abc", std::nullopt}, {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
        {"-", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        const std::optional<Amount> parsed = Amount::parse(QString::fromLatin1(text));
        // ASSERT and not EXPECT: after a mismatch the code below could dereference an empty
        // result.
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << '"' << text << '"';
        if (expected) {
            EXPECT_EQ(parsed->toShortestText(), *expected) << text;
        }
    }
    // The same kind of bad text that parse answers with nullopt makes fromText throw, so input
    // that may be wrong belongs in parse.
    EXPECT_THROW(Amount::fromText(QStringLiteral("12a")), std::invalid_argument);
}

TEST(Amount, NegativeDecimalsAreRefused)
{
    EXPECT_THROW(A("1.5").rounded(-1), std::invalid_argument);
    EXPECT_THROW(A("1.5").toFixed(-1), std::invalid_argument);
    // The divisor is not zero, so the exception can come from the decimals alone.
    EXPECT_THROW(A("1").divide(A("3"), -1, Rounding::TowardZero), std::invalid_argument);
}

// The amount and the computor give the same reals for the same operands.
TEST(Amount, AgreesWithTheArithmeticComputor)
{
    // The pairs include a product with more than two decimals, 1.235 * 12.8 = 15.808, and
    // quotients that end (1 / 8) or do not (10 / 3, 2 / 3), so both division paths are compared.
    const std::pair<double, double> operands[] = {{0.1, 0.2},  {19.99, 0.01}, {1.235, 12.8}, {-2.345, 1.0},
                                                  {10.0, 3.0}, {1.0, 8.0},    {-10.0, 3.0},  {2.0, 3.0}};
    for (const auto& [a, b] : operands) {
        const Amount x = Amount::fromReal(a), y = Amount::fromReal(b);
        // The reals are compared for equality without a tolerance; one last binary digit of
        // difference fails.
        EXPECT_EQ((x + y).toReal(), ArithmeticComputor::add(a, b)) << a << " + " << b;
        EXPECT_EQ((x - y).toReal(), ArithmeticComputor::subtract(a, b)) << a << " - " << b;
        EXPECT_EQ((x * y).toReal(), ArithmeticComputor::multiply(a, b)) << a << " * " << b;
        EXPECT_EQ((x * y).roundedMoney().toReal(), ArithmeticComputor::multiply(a, b, 2)) << a << " * " << b;
        // The computor's plain divide matches a cut at five decimals, its divideDecimal a cut at
        // two: 2 / 3 is 0.66666 in the first and 0.66 in the second.
        EXPECT_EQ(x.divideKeepingTerminating(y, 5).toReal(), ArithmeticComputor::divide(a, b)) << a << " / " << b;
        EXPECT_EQ(x.divideKeepingTerminating(y, 2).toReal(), ArithmeticComputor::divideDecimal(a, b))
            << a << " / " << b;
    }
}

}  // namespace
