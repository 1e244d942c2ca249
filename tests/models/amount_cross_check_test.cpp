// Amount's fixed-point arithmetic against its multi-precision path: random
// operands of every size the type meets (money, weights, values at the edge of
// the 64-bit range, values beyond it) and the results of earlier operations,
// through every operation, with the same results, texts and failures.
#include "models/amount.h"
#include "models/amount_gmp.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Rounding = Amount::Rounding;

// The shortest text of a result, or the kind of failure.
std::string outcome(const std::function<std::string()>& run)
{
    try {
        return run();
    } catch (const std::invalid_argument&) {
        return "<invalid_argument>";
    } catch (const std::domain_error&) {
        return "<domain_error>";
    } catch (const std::out_of_range&) {
        return "<out_of_range>";
    }
}

std::string text(const Amount& a)
{
    return a.toShortestText().toStdString();
}

// A real by its exact bits, so that two reals compare as texts.
std::string bits(double value)
{
    char buffer[40];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex).ptr);
}

class Generator
{
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
    }
    std::uint64_t raw() { return m_random(); }

    Rounding rounding() { return static_cast<Rounding>(below(3)); }

    // A decimal text: the digits of `units` with `scale` of them after the point.
    static std::string decimalText(std::string digits, int scale, bool negative)
    {
        if (scale > 0) {
            if (static_cast<int>(digits.size()) <= scale)
                digits.insert(0, static_cast<size_t>(scale + 1) - digits.size(), '0');
            digits.insert(digits.size() - static_cast<size_t>(scale), ".");
        }
        return (negative ? "-" : "") + digits;
    }

    std::string randomDigits(int count)
    {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + below(10));
        return digits;
    }

    // The text of a new operand.
    std::string operandText()
    {
        const bool negative = below(3) == 0;
        switch (below(10)) {
        case 0:  // money
        case 1: return decimalText(std::to_string(between(0, 100'000'000)), below(3), negative);
        case 2:  // a weight or quantity
            return decimalText(std::to_string(between(0, 1'000'000)), below(4), negative);
        case 3: {  // at the edge of the 64-bit range
            const std::int64_t edge = std::numeric_limits<std::int64_t>::max() - between(0, 1000);
            return decimalText(std::to_string(edge + (negative && below(2) == 0 ? 1 : 0)), below(19), negative);
        }
        case 4:  // any 64-bit units with any scale
            return decimalText(std::to_string(between(0, std::numeric_limits<std::int64_t>::max())), below(19),
                               negative);
        case 5:  // beyond the range: more digits or more decimals
            return decimalText(randomDigits(1 + below(30)), below(32), negative);
        case 6: {  // a divisor that gives a terminating quotient, or a plain small one
            std::int64_t units = 1;
            for (int twos = below(12); twos > 0; --twos) units *= 2;
            for (int fives = below(8); fives > 0; --fives) units *= 5;
            const std::int64_t others[] = {1, 1, 3, 7, 9, 11};
            return decimalText(std::to_string(units * others[below(6)]), below(5), negative);
        }
        case 7:  // trailing zeros, which the value does not keep
            return decimalText(std::to_string(between(0, 100'000)) + std::string(static_cast<size_t>(below(6)), '0'),
                               below(8), negative);
        case 8:  // very large or very small, written with an exponent
            return std::to_string(between(1, 999)) + "e" + std::to_string(between(-40, 40));
        default:  // zero, small integers
            return decimalText(std::to_string(between(0, 3)), below(3), negative);
        }
    }

    double real()
    {
        switch (below(4)) {
        case 0: return static_cast<double>(between(-10'000'000, 10'000'000)) / 100.0;
        case 1: return static_cast<double>(between(-10'000'000, 10'000'000)) / 1000.0 * 0.1;
        case 2:
            return static_cast<double>(between(-1000, 1000)) * std::pow(10.0, static_cast<double>(between(-30, 30)));
        default: {
            double value = std::numeric_limits<double>::quiet_NaN();
            while (!std::isfinite(value)) value = std::bit_cast<double>(raw());
            return value;
        }
        }
    }

private:
    std::mt19937_64 m_random;
};

constexpr std::uint64_t kSeed = 20261215;

TEST(AmountCrossCheck, TextsAndRealsComeInAsOnTheMultiPrecisionPath)
{
    Generator g(kSeed);
    const char* fixedTexts[] = {" 12.50 ",
                                "+3",
                                ".5",
                                "3.",
                                "-.5",
                                "1e-3",
                                "1.5E+2",
                                "1e+-3",
                                "12a",
                                "",
                                "-",
                                ".",
                                "1.2.3",
                                "1,5",
                                "\t7\n",
                                "0.0000000000000000000001",
                                "-0.000",
                                "00012.3400",
                                "9223372036854775807",
                                "-9223372036854775808",
                                "9223372036854775808",
                                "٣"};
    std::vector<std::string> texts(std::begin(fixedTexts), std::end(fixedTexts));
    for (int i = 0; i < 5000; ++i) texts.push_back(g.operandText());
    for (const std::string& t : texts) {
        const QString q = QString::fromStdString(t);
        EXPECT_EQ(outcome([&] { return text(Amount::fromText(q)); }),
                  outcome([&] { return amountgmp::fromText(q.trimmed().toStdString()); }))
            << '"' << t << '"';
    }

    for (int i = 0; i < 20000; ++i) {
        const double real = g.real();
        const Amount a = Amount::fromReal(real);
        ASSERT_EQ(text(a), amountgmp::fromReal(real)) << bits(real);
        // The shortest text reads back as the same real.
        ASSERT_EQ(bits(a.toReal()), bits(real)) << text(a);
    }
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(Amount::fromReal(bad), std::invalid_argument);

    EXPECT_EQ(text(Amount(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
    EXPECT_EQ(text(Amount(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(text(-Amount(std::numeric_limits<std::int64_t>::min())), "9223372036854775808");
}

TEST(AmountCrossCheck, OperationsGiveWhatTheMultiPrecisionPathGives)
{
    Generator g(kSeed + 1);
    std::vector<Amount> pool;
    for (int i = 0; i < 400; ++i) pool.push_back(Amount::fromText(QString::fromStdString(g.operandText())));
    const auto pick = [&] { return pool[static_cast<size_t>(g.below(static_cast<int>(pool.size())))]; };
    // Results become operands, so that values made by the arithmetic (with
    // more decimals than they need, or beyond the range) are operands too.
    // (Products of products grow without end: only those of a till's size.)
    const auto keep = [&](const Amount& result) {
        if (result.toShortestText().size() <= 48)
            pool[static_cast<size_t>(g.below(static_cast<int>(pool.size())))] = result;
    };

    for (int i = 0; i < 30000; ++i) {
        const Amount a = pick();
        const Amount b = g.below(8) == 0 ? Amount::fromText(QString::fromStdString(g.operandText())) : pick();
        const std::string x = text(a), y = text(b);
        const int decimals = g.below(4) == 0 ? g.below(24) : g.below(6);
        const Rounding rounding = g.rounding();
        SCOPED_TRACE(x + " and " + y + ", " + std::to_string(decimals) + " decimals, rounding " +
                     std::to_string(static_cast<int>(rounding)));

        EXPECT_EQ(text(a + b), amountgmp::add(x, y));
        EXPECT_EQ(text(a - b), amountgmp::subtract(x, y));
        EXPECT_EQ(text(a * b), amountgmp::multiply(x, y));
        EXPECT_EQ(text(-a), amountgmp::negate(x));
        EXPECT_EQ(text(a.abs()), x.front() == '-' ? x.substr(1) : x);

        const int order = amountgmp::compare(x, y);
        EXPECT_EQ(a <=> b, order <=> 0);
        EXPECT_EQ(a == b, order == 0);
        EXPECT_EQ(a.sign(), x == "0" ? 0 : (x.front() == '-' ? -1 : 1));
        EXPECT_EQ(a.isZero(), x == "0");

        EXPECT_EQ(outcome([&] { return text(a.divide(b, decimals, rounding)); }),
                  outcome([&] { return amountgmp::divide(x, y, decimals, rounding); }));
        // Halves, quarters and eighths: ties for the rounding.
        const char* tieDivisors[] = {"2", "4", "8", "16", "0.5", "-0.25", "1.6"};
        const std::string half = tieDivisors[g.below(7)];
        EXPECT_EQ(text(a.divide(Amount::fromText(QString::fromStdString(half)), decimals, rounding)),
                  amountgmp::divide(x, half, decimals, rounding));
        EXPECT_EQ(outcome([&] { return text(a.divideKeepingTerminating(b, decimals)); }),
                  outcome([&] { return amountgmp::divideKeepingTerminating(x, y, decimals); }));
        EXPECT_EQ(text(a.rounded(decimals, rounding)), amountgmp::rounded(x, decimals, rounding));
        EXPECT_EQ(a.toFixed(decimals).toStdString(), amountgmp::toFixed(x, decimals));
        EXPECT_EQ(outcome([&] { return bits(a.toReal()); }), outcome([&] { return bits(amountgmp::toReal(x)); }));

        if (::testing::Test::HasFailure()) break;
        switch (g.below(4)) {
        case 0: keep(a + b); break;
        case 1: keep(a * b); break;
        case 2:
            if (!b.isZero()) keep(a.divideKeepingTerminating(b, decimals));
            break;
        default: break;
        }
    }
}

}  // namespace
