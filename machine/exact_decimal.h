#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qor {

// A positive number in decimal: 0.digits times ten to the power exponent, the digits
// without leading or trailing zeros (none at all for zero).
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The exact value of mantissa times two to the power twos, in decimal.
Decimal exactDecimal(std::uint64_t mantissa, int twos);

// The first `count` significant digits of value (finite, positive), rounded to the
// nearest and half to even as printf rounds, and the power of ten of the first digit.
struct RoundedDigits {
  std::string digits;
  int exponent = 0;
};
RoundedDigits roundedDigits(double value, int count);

// The double nearest the decimal number (digits and an optional exponent, as in
// "12.5", ".5E-3" or "7e10"; no sign, no blanks), half to even, as strtod gives it:
// infinity beyond the largest.
double nearestDouble(std::string_view number);

}  // namespace qor
