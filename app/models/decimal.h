#pragma once
// Exact decimal arithmetic on GMP rationals, shared by the arithmetic and
// number utilities. Internal: callers use ArithmeticComputor and NumberUtil.

#include <gmpxx.h>

#include <string>
#include <string_view>

namespace decimal {

// Reads a decimal text ("-12.5", ".5", "1e-7", "+3"); throws std::invalid_argument
// for anything else.
mpq_class parse(std::string_view text);

// The exact decimal a real stands for, read from its shortest round-trip text
// (0.1 becomes one tenth); throws std::invalid_argument for NaN and infinities.
mpq_class fromDouble(double value);

// The nearest real to a terminating decimal; an infinity (or a zero) for one
// beyond the range of reals.
double toDouble(const mpq_class& value);

bool terminates(const mpq_class& value);

mpq_class roundHalfAwayFromZero(const mpq_class& value, int scale);
mpq_class truncate(const mpq_class& value, int scale);
mpq_class floor(const mpq_class& value, int scale);

// Fixed-point text with exactly `scale` decimals of a value that has at most
// that many; no minus sign for zero.
std::string toFixed(const mpq_class& value, int scale);

// The shortest decimal text of a terminating value: "3", "1.5", "-0.06".
std::string toShortest(const mpq_class& value);

}  // namespace decimal
