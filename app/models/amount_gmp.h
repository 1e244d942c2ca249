#pragma once
// Amount's multi-precision path: each operation on the shortest decimal texts
// of its operands ("12.5", "-0.06", "3"), computed exactly on GMP rationals and
// handed back as the shortest text of the result. Amount takes it for values
// beyond its fixed-point range; the tests hold the fixed-point results to it.
// Failures are Amount's (see amount.h).

#include "models/amount.h"

#include <string>
#include <string_view>

namespace amountgmp {

std::string fromReal(double value);
// A decimal text ("12.50", "-3", ".5", "1e-3"), already trimmed.
std::string fromText(std::string_view text);
double toReal(const std::string& value);

std::string add(const std::string& a, const std::string& b);
std::string subtract(const std::string& a, const std::string& b);
std::string multiply(const std::string& a, const std::string& b);
std::string negate(const std::string& value);
std::string divide(const std::string& a, const std::string& b, int decimals, Amount::Rounding rounding);
std::string divideKeepingTerminating(const std::string& a, const std::string& b, int cutDecimals);
std::string rounded(const std::string& value, int decimals, Amount::Rounding rounding);
std::string toFixed(const std::string& value, int decimals);
// Negative, zero or positive as a is below, equal to or above b.
int compare(const std::string& a, const std::string& b);

}  // namespace amountgmp
