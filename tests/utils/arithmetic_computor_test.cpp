/*
 * Pins down decimal arithmetic on reals, and the turning of reals into text, by exact comparison
 * without tolerances. Fixed tables state the rules first: where results are cut or rounded, which
 * inputs throw, what happens beyond the range of a real. Then the computor is run against the GMP
 * implementation on random operands and on awkward texts. For that, each computation is folded
 * into an outcome value, so that a thrown failure can be compared just like a result.
 */
#include "utils/arithmetic_computor.h"
#include "utils/arithmetic_computor_gmp.h"
#include "utils/numer_util.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

enum class ComputorOp { add, subtract, multiply, divide, divideDecimal };

// One row of the rules table. The expected value is a decimal literal, so it is the real nearest
// to that decimal, which is what the computor has to return.
struct ArithCase
{
    const char* name;
    ComputorOp op;
    double a;
    double b;
    // Passed on for multiply only; the other operations ignore it. Empty means the product is not
    // rounded to a number of decimals.
    std::optional<int> scale;
    double expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ArithCase& c, std::ostream* os)
{
    *os << c.name;
}

double run(const ArithCase& c)
{
    switch (c.op) {
    case ComputorOp::add: return ArithmeticComputor::add(c.a, c.b);
    case ComputorOp::subtract: return ArithmeticComputor::subtract(c.a, c.b);
    case ComputorOp::multiply: return ArithmeticComputor::multiply(c.a, c.b, c.scale);
    case ComputorOp::divide: return ArithmeticComputor::divide(c.a, c.b);
    case ComputorOp::divideDecimal: return ArithmeticComputor::divideDecimal(c.a, c.b);
    }
    // Reached only if op holds a value outside the enumerators; every enumerator returns above.
    return 0;
}

class ArithmeticRules : public ::testing::TestWithParam<ArithCase>
{};

// Results must be the very real the decimal result denotes, not merely close to it.
TEST_P(ArithmeticRules, ExactDecimalResult)
{
    // Compares with ==, so a result one step off in the last binary digit fails. Plain binary
    // addition of 0.1 and 0.2 gives 0.30000000000000004 and would not pass as 0.3.
    EXPECT_EQ(run(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, ArithmeticRules,
    ::testing::Values(ArithCase{"AddTenths", ComputorOp::add, 0.1, 0.2, {}, 0.3},
                      ArithCase{"SubtractTenths", ComputorOp::subtract, 0.3, 0.1, {}, 0.2},
                      ArithCase{"AddCents", ComputorOp::add, 19.99, 0.01, {}, 20.0},
                      ArithCase{"AddTiny", ComputorOp::add, 1.0, 1e-7, {}, 1.0000001},
                      ArithCase{"MultiplyTenths", ComputorOp::multiply, 0.1, 3.0, {}, 0.3},
                      ArithCase{"MultiplyOperandIsDecimal1005", ComputorOp::multiply, 1.005, 1.0, 2, 1.01},
                      ArithCase{"MultiplyNegativeTieAwayFromZero", ComputorOp::multiply, -2.5, 1.0, 0, -3.0},
                      ArithCase{"MultiplyTieUp", ComputorOp::multiply, 2.345, 1.0, 2, 2.35},
                      ArithCase{"MultiplyNegativeTie", ComputorOp::multiply, -2.345, 1.0, 2, -2.35},
                      ArithCase{"MultiplyBelowTie", ComputorOp::multiply, 2.3449, 1.0, 2, 2.34},
                      ArithCase{"MultiplyWithoutScaleKeepsAll", ComputorOp::multiply, 2.345, 1.0, {}, 2.345},
                      ArithCase{"MultiplyWeightByPrice", ComputorOp::multiply, 1.235, 12.8, 2, 15.81},
                      ArithCase{"DivideTerminatingKeptWhole", ComputorOp::divide, 1.0, 8.0, {}, 0.125},
                      ArithCase{"DivideTerminatingLong", ComputorOp::divide, 1.0, 64.0, {}, 0.015625},
                      ArithCase{"DivideCutTo5", ComputorOp::divide, 10.0, 3.0, {}, 3.33333},
                      ArithCase{"DivideNegativeCutTowardZero", ComputorOp::divide, -10.0, 3.0, {}, -3.33333},
                      ArithCase{"DivideTwoThirdsNotRounded", ComputorOp::divide, 2.0, 3.0, {}, 0.66666},
                      ArithCase{"DivideDecimalTerminatingKeptWhole", ComputorOp::divideDecimal, 1.0, 8.0, {}, 0.125},
                      ArithCase{"DivideDecimalCutTo2", ComputorOp::divideDecimal, 2.0, 3.0, {}, 0.66},
                      ArithCase{"DivideDecimalNegative", ComputorOp::divideDecimal, -10.0, 3.0, {}, -3.33},
                      ArithCase{"DivideDecimalTenths", ComputorOp::divideDecimal, 0.3, 0.1, {}, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArithmeticComputor, IntegerDividendGoesThroughItsDecimalText)
{
    EXPECT_EQ(ArithmeticComputor::divide(-1, 3.0), -0.33333);
    EXPECT_EQ(ArithmeticComputor::divide(1500, 1000.0), 1.5);
    // 2^53 + 1 lies midway between two reals, 9007199254740992 and 9007199254740994; the tie goes
    // to the one with the even mantissa.
    EXPECT_EQ(ArithmeticComputor::divide(9007199254740993LL, 1.0), 9007199254740992.0);  // nearest real
}

// The kind of exception is part of the contract: a zero divisor, negative zero included, is a
// domain_error, while an operand that is no finite number or a text that is no number is an
// invalid_argument. The exception to this is roundDown, which hands negative infinity back, in
// line with its leaving negative amounts as they are.
TEST(ArithmeticComputor, FailuresAreReportedNotComputed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ArithmeticComputor::divide(1.0, 0.0), std::domain_error);
    EXPECT_THROW(ArithmeticComputor::divideDecimal(1.0, -0.0), std::domain_error);
    EXPECT_THROW(ArithmeticComputor::add(nan, 1.0), std::invalid_argument);
    EXPECT_THROW(ArithmeticComputor::multiply(inf, 1.0), std::invalid_argument);
    EXPECT_THROW(ArithmeticComputor::roundDown(nan), std::invalid_argument);
    EXPECT_EQ(ArithmeticComputor::roundDown(-inf), -inf);
    EXPECT_THROW(ArithmeticComputor::divideRound(QString("")), std::invalid_argument);
    EXPECT_THROW(ArithmeticComputor::divideRound(QString("1,5")), std::invalid_argument);
}

// Finite operands never throw for the size of their result. Too large a result becomes infinity
// with the right sign, as max / 0.5 does, and 1e-300 x 1e-300 = 1e-600 becomes zero, being far
// below the smallest real, about 5e-324. An infinite operand, by contrast, is refused by add and
// multiply.
TEST(ArithmeticComputor, ResultsBeyondTheRangeOfARealAreTheNearestReal)
{
    const double max = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ArithmeticComputor::add(max, max), inf);
    EXPECT_EQ(ArithmeticComputor::subtract(-max, max), -inf);
    EXPECT_EQ(ArithmeticComputor::multiply(1e300, -1e300), -inf);
    EXPECT_EQ(ArithmeticComputor::divide(max, 0.5), inf);
    EXPECT_EQ(ArithmeticComputor::multiply(1e-300, 1e-300), 0.0);
    EXPECT_EQ(ArithmeticComputor::multiply(5e-324, 0.5, 0), 0.0);
    EXPECT_EQ(ArithmeticComputor::add(max, -max), 0.0);
}

// Both ends of the range, 0 and kMaxScale, are valid. The huge scale checks that the argument is
// refused outright rather than used to build a power of ten.
TEST(ArithmeticComputor, AScaleOutsideItsRangeIsAnArgumentError)
{
    for (const int scale : {-1, -1000, ArithmeticComputor::kMaxScale + 1, 2000000000})
        EXPECT_THROW(ArithmeticComputor::multiply(2.345, 1.0, scale), std::domain_error) << scale;
    EXPECT_EQ(ArithmeticComputor::multiply(2.345, 1.0, 0), 2.0);
    EXPECT_EQ(ArithmeticComputor::multiply(2.345, 1.0, ArithmeticComputor::kMaxScale), 2.345);
}

TEST(ArithmeticComputor, RoundDownFloorsPositiveAmountsOnly)
{
    // Positive amounts lose what follows the second decimal, so 0.009 becomes 0, but -1.239 comes
    // back untouched. 0.29 guards against flooring in binary: 0.29 * 100 is 28.999999999999996
    // there, which would give 0.28.
    const std::pair<double, double> cases[] = {{12.349, 12.34}, {12.0, 12.0}, {0.009, 0.0}, {-1.239, -1.239},
                                               {0.0, 0.0},      {0.29, 0.29}, {1.1, 1.1}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ArithmeticComputor::roundDown(in), out) << in;
}

TEST(ArithmeticComputor, DivideRoundHalvesToTwoDecimals)
{
    // The half is rounded to two decimals with ties away from zero: 0.01 / 2 = 0.005 gives 0.01
    // and -0.01 gives -0.01, while 0.125 / 2 = 0.0625 gives 0.06. Two decimals are written even
    // for whole results, and exponent notation is accepted as input. A missing value is no error.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, ""}, {"3", "1.50"},     {"4", "2.00"},    {"2.5", "1.25"},   {"0.125", "0.06"},
        {"0.01", "0.01"},   {"-3.5", "-1.75"}, {"1e2", "50.00"}, {"0.001", "0.00"}, {"-0.01", "-0.01"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ArithmeticComputor::divideRound(in), out) << in.value_or("null").toStdString();
}

struct FormatCase
{
    std::optional<double> value;
    int digits;
    // When false, trailing zeros of the fraction go, and the point with them if nothing is left:
    // 12.0 to two digits is "12". Zeros of the whole part stay, as in "120".
    bool keepZeros;
    std::optional<QString> expected;
};

TEST(NumberUtil, FormatDoubleNumberRoundsTheBinaryValueHalfAwayFromZero)
{
    // Unlike the computor, the formatter rounds the exact binary value. So 1.005 to two digits is
    // "1.00" here, though multiply to scale 2 gives 1.01, and twenty digits of 0.1 show the binary
    // remainder. A negative value that rounds to zero loses its sign, and at 1e21 the digits
    // setting gives way to exponent form.
    const FormatCase cases[] = {
        {std::nullopt, 2, true, std::nullopt},
        {2.5, 0, true, "3"},
        {-2.5, 0, true, "-3"},
        {0.5, 0, true, "1"},
        {1.005, 2, true, "1.00"},  // the real lies below 1.005
        {0.125, 2, true, "0.13"},  // exactly a half in binary
        {1.45, 1, true, "1.4"},    // the real lies below 1.45
        {3.0, 3, false, "3"},
        {3.0, 3, true, "3.000"},
        {12.5, 2, false, "12.5"},
        {12.0, 2, false, "12"},
        {120.0, 0, false, "120"},
        {0.1, 20, true, "0.10000000000000000555"},
        {-0.001, 2, true, "0.00"},
        {123456.789, 2, true, "123456.79"},
        {1e21, 2, true, "1e+21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtil::formatDoubleNumber(c.value, c.digits, c.keepZeros), c.expected)
            << (c.value ? *c.value : -999) << " digits " << c.digits;
    }
}

TEST(NumberUtil, ShortestTextOfAReal)
{
    // The text has just enough digits to read back as the same real: one for 0.1, seventeen for
    // 0.30000000000000004. Plain notation runs from 0.000001 up to below 1e21, and whole numbers
    // get ".0" in it; 1e-7 and 1e21 go to exponent form, where a whole mantissa gets no ".0".
    const std::pair<double, const char*> cases[] = {{12.0, "12.0"},
                                                    {0.1, "0.1"},
                                                    {-2.5, "-2.5"},
                                                    {1e-7, "1e-7"},
                                                    {1.5e-7, "1.5e-7"},
                                                    {0.000001, "0.000001"},
                                                    {1e21, "1e+21"},
                                                    {1.5e21, "1.5e+21"},
                                                    {1e20, "100000000000000000000.0"},
                                                    {0.30000000000000004, "0.30000000000000004"},
                                                    {5e-324, "5e-324"},
                                                    {0.0, "0.0"},
                                                    {123.456, "123.456"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberUtil::doubleToString(value), text) << text;
}

// What one computation gave: the real's bits, or the kind of failure.
struct ComputorOutcome
{
    // Bits rather than a double, so that 0.0 and -0.0 count as different and a NaN would equal
    // itself.
    std::uint64_t bits = 0;
    QString text;
    // Empty when the computation succeeded.
    std::string failure;
    bool operator==(const ComputorOutcome&) const = default;
};

template <class F>
ComputorOutcome computorOutcome(F compute)
{
    ComputorOutcome outcome;
    try {
        // The branch is chosen at compile time because bit_cast does not accept a QString. If
        // compute throws, bits and text keep their defaults, so two failures of the same kind
        // compare equal. An exception of any other type than those caught below leaves the
        // function and fails the test.
        if constexpr (std::is_same_v<decltype(compute()), QString>)
            outcome.text = compute();
        else
            outcome.bits = std::bit_cast<std::uint64_t>(compute());
    } catch (const std::domain_error&) {
        outcome.failure = "domain_error";
    } catch (const std::invalid_argument&) {
        outcome.failure = "invalid_argument";
    } catch (const std::out_of_range&) {
        outcome.failure = "out_of_range";
    }
    return outcome;
}

// Operands a till meets (cents, grams, prices with a few decimals) and some
// it does not (long fractions, huge and tiny values, any real at all).
double computorOperand(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::int64_t> whole(-100000000, 100000000);
    std::uniform_int_distribution<int> decimals(0, 8);
    std::uniform_real_distribution<double> exponent(-30, 30);
    // Used by case 4 only, but drawn for each operand; moving the draw would change the whole
    // sequence that follows from the seed.
    const double sign = random() % 2 ? -1.0 : 1.0;
    switch (kind(random)) {
    case 0: return double(whole(random)) / 100;
    case 1: return double(whole(random)) / 1000;
    case 2: return double(whole(random)) / std::pow(10.0, decimals(random));
    case 3: return double(whole(random) % 1000);
    case 4: return sign * std::pow(10.0, exponent(random));
    // The half survives only while the product stays below 2^52, about 4.5e15; beyond that reals
    // are at least 1 apart and it is rounded away. Both sorts of operand occur here.
    case 5: return double(whole(random)) * 1e9 + 0.5;
    // Gives the divisions a zero divisor now and then, so that failures are compared as well as
    // results.
    case 6: return 0.0;
    case 7: return double(whole(random) % 100) * 0.37 + 1.0;  // reals with long shortest texts
    // Kinds 8 and 9 both land here, about a fifth of the operands. Random bits reach the full
    // range of exponents, subnormals included; infinities and NaNs are drawn again.
    default: {
        double any;
        do any = std::bit_cast<double>(random());
        while (!std::isfinite(any));
        return any;
    }
    }
}

// The fixed-point computor and the GMP path give the same real (the same
// bits) or the same failure for the same operands.
TEST(ArithmeticComputor, AgreesWithTheGmpPathOnRandomOperations)
{
    // A fixed seed, so that a failure comes back on the next run with the same standard library.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> scale(0, ArithmeticComputor::kMaxScale);
    std::uniform_int_distribution<long long> integer(-1000000000000LL, 1000000000000LL);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        const double a = computorOperand(random);
        const double b = computorOperand(random);
        const int s = scale(random);
        // Every seventh round takes an integer close to the top of long long, far above 2^53,
        // where a real can no longer hold each integer exactly.
        const long long n = round % 7 == 0 ? std::numeric_limits<long long>::max() - round : integer(random);
        struct Pair
        {
            const char* op;
            // The closures hold this round's operands by reference, so the list is built anew each
            // round and must be run within it.
            std::function<ComputorOutcome()> fast, gmp;
        };
        const std::vector<Pair> pairs = {
            {"add", [&] { return computorOutcome([&] { return ArithmeticComputor::add(a, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::add(a, b); }); }},
            {"subtract", [&] { return computorOutcome([&] { return ArithmeticComputor::subtract(a, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::subtract(a, b); }); }},
            {"multiply", [&] { return computorOutcome([&] { return ArithmeticComputor::multiply(a, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::multiply(a, b, std::nullopt); }); }},
            {"multiply to a scale",
             [&] { return computorOutcome([&] { return ArithmeticComputor::multiply(a, b, s); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::multiply(a, b, s); }); }},
            {"divide", [&] { return computorOutcome([&] { return ArithmeticComputor::divide(a, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::divide(a, b); }); }},
            {"divide an integer", [&] { return computorOutcome([&] { return ArithmeticComputor::divide(n, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::divideInteger(n, b); }); }},
            {"divideDecimal", [&] { return computorOutcome([&] { return ArithmeticComputor::divideDecimal(a, b); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::divideDecimal(a, b); }); }},
            {"roundDown", [&] { return computorOutcome([&] { return ArithmeticComputor::roundDown(a); }); },
             [&] { return computorOutcome([&] { return arithmeticgmp::roundDown(a); }); }},
            {"divideRound",
             [&] {
                 // divideRound takes text, so both sides get the same shortest text of a.
                 return computorOutcome([&] { return ArithmeticComputor::divideRound(NumberUtil::doubleToString(a)); });
             },
             [&] {
                 return computorOutcome([&] { return arithmeticgmp::divideRound(NumberUtil::doubleToString(a)); });
             }},
        };
        for (const Pair& pair : pairs) {
            const ComputorOutcome fast = pair.fast(), gmp = pair.gmp();
            // Stops at the first difference, with the operands in the message, instead of
            // repeating it over thousands of rounds.
            ASSERT_EQ(fast, gmp) << pair.op << " of " << NumberUtil::doubleToString(a).toStdString() << " and "
                                 << NumberUtil::doubleToString(b).toStdString() << " (scale " << s << ", integer " << n
                                 << "): " << std::bit_cast<double>(fast.bits) << fast.text.toStdString() << fast.failure
                                 << " against " << std::bit_cast<double>(gmp.bits) << gmp.text.toStdString()
                                 << gmp.failure;
            ++compared;
        }
    }
    // Nine pairs in each of 20000 rounds, 180000 comparisons; a pair added to or taken from the
    // list must change the 9.
    EXPECT_EQ(compared, 20000 * 9);
}

// Texts the computor's halving reads or refuses as the GMP path does.
TEST(ArithmeticComputor, DivideRoundReadsTextsAsTheGmpPathDoes)
{
    // The expected reading is not stated here, only that both paths agree on it. Among the texts
    // are spaces, bare points, a hexadecimal form, numbers too large for 64 bits, an exponent
    // beyond the range of a real, and full-width digits, for which the texts are decoded as UTF-8.
    const char* texts[] = {"3",
                           " 3",
                           "3 ",
                           "",
                           ".",
                           "+3",
                           "-0.001",
                           "1e2",
                           "1E-3",
                           "3.",
                           ".5",
                           "0x10",
                           "1,5",
                           "99999999999999999999.99",
                           "-12345678901234567890.125",
                           "1e400",
                           "１２"};
    for (const char* text : texts) {
        const QString in = QString::fromUtf8(text);
        EXPECT_EQ(computorOutcome([&] { return ArithmeticComputor::divideRound(in); }),
                  computorOutcome([&] { return arithmeticgmp::divideRound(in); }))
            << "'" << text << "'";
    }
}

}  // namespace
