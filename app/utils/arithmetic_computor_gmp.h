#pragma once
// The arithmetic computor's rules computed on GMP rationals, step by step as
// they read: each operand's shortest round-trip text, the exact result, the
// nearest real. ArithmeticComputor computes the same on Amount's fixed-point
// integers and takes this path only where they cannot; the tests hold the
// two to each other. Failures are ArithmeticComputor's (see its header).

#include <QString>

#include <optional>

namespace arithmeticgmp {

double add(double a, double b);
double subtract(double a, double b);
// The scale is checked by the caller.
double multiply(double a, double b, std::optional<int> scale);
double divide(double a, double b);
double divideInteger(long long a, double b);
double divideDecimal(double a, double b);
QString divideRound(const std::optional<QString>& text);
double roundDown(double x);

}  // namespace arithmeticgmp
