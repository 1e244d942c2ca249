// The money benchmark: Amount's add and multiply on the values of a till
// (1,000 prices with up to 2 decimals, quantities and weights with up to 3),
// each beside the same operation on double, in ns an operation (median of
// the rounds).
//   a sum      total = total + price, for every price
//   a product  line = price * quantity, for every line
//   a line sum total = total + price * quantity, for every line
// Figures count only in an optimised build (it says so when it is not):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEK_BUILD_TESTS=OFF
//   cmake --build build-bench --target amount_bench && build-bench/bench/amount_bench
#include "models/amount.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <type_traits>
#include <vector>

namespace {

constexpr int kValues = 1000;
constexpr int kRounds = 31;
constexpr int kRepeats = 200;  // passes over the values in one round

// Keeps the compiler from dropping work whose result is not used.
template <class T>
void escape(const T& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

template <class Pass>
double nsPerOperation(Pass&& pass)
{
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int repeat = 0; repeat < kRepeats; ++repeat) pass();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        rounds.push_back(std::chrono::duration<double, std::nano>(elapsed).count() / (kRepeats * kValues));
    }
    std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
    return rounds[kRounds / 2];
}

template <class Number>
struct Lines
{
    std::vector<Number> prices, quantities, amounts;
};

void report(const char* what, double onDouble, double onAmount)
{
    std::printf("  %-36s %9.2f %9.2f %8.1fx\n", what, onDouble, onAmount, onAmount / onDouble);
}

}  // namespace

int main()
{
    // Prices from 0.01 to 999.99 as the back end sends them; a third of the
    // lines weighed (0.001 to 5 kg), the rest counted (1 to 12).
    std::mt19937 random(41);
    Lines<Amount> a;
    Lines<double> d;
    for (int i = 0; i < kValues; ++i) {
        const int cents = std::uniform_int_distribution<int>(1, 99999)(random);
        const Amount price = Amount::fromText(QString::number(cents / 100) + u'.' +
                                              QString::number(cents % 100).rightJustified(2, u'0'));
        const Amount quantity = i % 3 == 0 ? Amount(std::uniform_int_distribution<int>(1, 5000)(random))
                                                 .divide(Amount(1000), 3, Amount::Rounding::HalfAwayFromZero)
                                           : Amount(std::uniform_int_distribution<int>(1, 12)(random));
        a.prices.push_back(price);
        a.quantities.push_back(quantity);
        d.prices.push_back(price.toReal());
        d.quantities.push_back(quantity.toReal());
    }
    a.amounts.resize(kValues);
    d.amounts.resize(kValues);

    const auto sum = [](auto& lines) {
        return [&lines] {
            std::remove_cvref_t<decltype(lines.prices[0])> total{};
            for (const auto& price : lines.prices) total = total + price;
            escape(total);
        };
    };
    const auto product = [](auto& lines) {
        return [&lines] {
            for (int i = 0; i < kValues; ++i) lines.amounts[i] = lines.prices[i] * lines.quantities[i];
            escape(lines.amounts);
        };
    };
    const auto lineSum = [](auto& lines) {
        return [&lines] {
            std::remove_cvref_t<decltype(lines.prices[0])> total{};
            for (int i = 0; i < kValues; ++i) total = total + lines.prices[i] * lines.quantities[i];
            escape(total);
        };
    };

#ifndef __OPTIMIZE__
    std::printf("NOT AN OPTIMISED BUILD: these figures do not count (see bench/CMakeLists.txt)\n");
#endif
    std::printf("Amount beside double, %d money values, ns an operation, median of %d rounds\n", kValues, kRounds);
    std::printf("  %-36s %9s %9s %9s\n", "", "double", "Amount", "ratio");
    report("sum: total + price", nsPerOperation(sum(d)), nsPerOperation(sum(a)));
    report("product: price * quantity", nsPerOperation(product(d)), nsPerOperation(product(a)));
    report("line sum: total + price * quantity", nsPerOperation(lineSum(d)), nsPerOperation(lineSum(a)));

    // The two agree, so both did the same work.
    Amount total;
    double totalReal = 0;
    for (int i = 0; i < kValues; ++i) {
        total += a.prices[i] * a.quantities[i];
        totalReal += d.prices[i] * d.quantities[i];
    }
    std::printf("  line total %s (double %.2f)\n", qPrintable(total.toMoneyText()), totalReal);
    return 0;
}
