/*
 * Converts between doubles and decimal text without rounding errors, by working out a double's
 * full decimal expansion in big integers. exactDecimal supplies that expansion; roundedDigits cuts
 * it to a number of digits, and nearestDouble compares the text with the exact midpoints around a
 * first guess, moving one double at a time until the text lies between them. A Decimal means
 * 0.digits times ten to its exponent, with no zeros at either end of the digits. Signs are not
 * handled here: values are zero or positive and finite, and text starts with a digit or the point.
 */
#include "machine/exact_decimal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace qor {
namespace {

constexpr std::uint32_t kLimb = 1000000000;  // a limb holds nine decimal digits

// times factor, in place; limbs of nine decimal digits, the lowest first.
void multiply(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    // Cannot overflow: a limb is below 10^9 and factor below 2^32, so the product stays under 4.3
    // * 10^18.
    carry += static_cast<std::uint64_t>(limb) * factor;
    limb = static_cast<std::uint32_t>(carry % kLimb);
    carry /= kLimb;
  }
  // The last carry can exceed 10^9 and then takes two limbs, hence a loop.
  for (; carry != 0; carry /= kLimb) limbs.push_back(static_cast<std::uint32_t>(carry % kLimb));
}

std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double doubleOf(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A positive finite double as mantissa times two to the power twos.
struct Binary {
  std::uint64_t mantissa;
  int twos;
  bool lowestOfBinade;  // the double below it is half as far away as the one above
};

Binary binaryOf(double value) {
  const std::uint64_t bits = bitsOf(value);
  // The sign bit would end up in this number too, so value must not be negative.
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormals have no implied leading bit and share the smallest step, 2^-1074.
  if (biased == 0) return {fraction, -1074, false};
  // Adds the implied bit: 1.0 has biased 1023 and becomes 2^52 times 2^-52. With biased 1 the
  // doubles below are subnormals at the same spacing, so the gap is not halved there.
  return {fraction | std::uint64_t{1} << 52, biased - 1075, fraction == 0 && biased > 1};
}

int compare(const Decimal& a, const Decimal& b) {
  // The first digit is nonzero, so the larger exponent is the larger number. With equal exponents
  // text order is number order: "5" is above "49", as 0.5 is above 0.49.
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  return a.digits.compare(b.digits);
}

// Where number lies against the value halfway between two doubles: below (< 0), on
// it (0) or above.
int against(const Decimal& number, std::uint64_t mantissa, int twos) {
  return compare(number, exactDecimal(mantissa, twos));
}

// The number's digits and exponent, leading and trailing zeros dropped.
Decimal decimalOf(std::string_view number) {
  Decimal decimal;
  size_t i = 0;
  int pointAt = 0;
  bool point = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      point = true;
      continue;
    }
    if (!point) ++pointAt;
    if (number[i] == '0' && decimal.digits.empty()) {
      // A leading zero before the point does not count, and one after it moves the point left:
      // "0.05" gives digits "5" and exponent -1.
      --pointAt;
      continue;
    }
    decimal.digits += number[i];
  }
  long tens = 0;
  // Steps over the e; without one, i is already at the end and the exponent part is skipped.
  if (++i < number.size()) {
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    // Far beyond the doubles either way: the value is infinite or zero all the same.
    for (; i < number.size(); ++i) tens = std::min(tens * 10 + (number[i] - '0'), 100000L);
    if (negative) tens = -tens;
  }
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  decimal.exponent = decimal.digits.empty() ? 0 : static_cast<int>(pointAt + tens);
  return decimal;
}

// A double within a few steps of the number's (nonzero) value.
double near(const Decimal& number) {
  std::uint64_t lead = 0;
  // Nineteen digits are the most that are sure to fit in 64 bits.
  const int leading = static_cast<int>(std::min<size_t>(number.digits.size(), 19));
  for (int i = 0; i < leading; ++i) lead = lead * 10 + static_cast<std::uint64_t>(number.digits[i] - '0');
  double value = static_cast<double>(lead);
  int tens = number.exponent - leading;
  // Split in two because pow would give zero for a power such as 10^-339, although the product
  // with lead may still be a double.
  if (tens < -300) value *= 1e-300, tens += 300;
  value *= std::pow(10.0, tens);
  // The search in nearestDouble needs a positive finite start, so zero and infinity are replaced
  // by the nearest such double.
  if (value == 0) return std::numeric_limits<double>::denorm_min();
  return std::min(value, std::numeric_limits<double>::max());
}

}  // namespace

Decimal exactDecimal(std::uint64_t mantissa, int twos) {
  std::vector<std::uint32_t> limbs;
  for (; mantissa != 0; mantissa /= kLimb) limbs.push_back(static_cast<std::uint32_t>(mantissa % kLimb));
  // m times 2^-n is m times 5^n times 10^-n.
  for (int left = twos; left > 0; left -= 31) multiply(limbs, std::uint32_t{1} << std::min(left, 31));
  // Thirteen at a time, as 5^13 = 1220703125 is the largest power of five that fits in 32 bits.
  for (int left = -twos; left > 0; left -= 13) {
    std::uint32_t power = 1;
    for (int k = std::min(left, 13); k > 0; --k) power *= 5;
    multiply(limbs, power);
  }
  Decimal decimal;
  for (size_t i = limbs.size(); i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    // Limbs below the top one need their leading zeros: 5 stands for 000000005.
    if (i + 1 < limbs.size()) decimal.digits.append(9 - limb.size(), '0');
    decimal.digits += limb;
  }
  // Taken before the trailing zeros go, since they count towards the size: 5 times 2^1 is "10"
  // with exponent 2, then "1".
  decimal.exponent = decimal.digits.empty() ? 0 : static_cast<int>(decimal.digits.size()) + std::min(twos, 0);
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

RoundedDigits roundedDigits(double value, int count) {
  const Binary binary = binaryOf(value);
  const Decimal exact = exactDecimal(binary.mantissa, binary.twos);
  // One less because the result has its point after the first digit, not before it.
  RoundedDigits rounded{exact.digits.substr(0, count), exact.exponent - 1};
  rounded.digits.resize(count, '0');
  if (exact.digits.size() <= static_cast<size_t>(count)) return rounded;
  const char next = exact.digits[count];
  const bool beyondHalf = exact.digits.size() > static_cast<size_t>(count) + 1;
  // An exact half goes to the even digit: for one digit, 2.5 gives 2 and 3.5 gives 4. As trailing
  // zeros were dropped, any digit after the 5 means more than half.
  if (next < '5' || (next == '5' && !beyondHalf && (rounded.digits.back() - '0') % 2 == 0)) return rounded;
  for (size_t i = rounded.digits.size(); i-- > 0;) {
    if (rounded.digits[i] != '9') {
      ++rounded.digits[i];
      return rounded;
    }
    rounded.digits[i] = '0';
  }
  // Every digit was a 9: 9.5 to one digit becomes 1 with the exponent raised to 1.
  rounded.digits[0] = '1';
  ++rounded.exponent;
  return rounded;
}

double nearestDouble(std::string_view text) {
  const Decimal number = decimalOf(text);
  // Such a number is below 10^-324, less than half the smallest double.
  if (number.digits.empty() || number.exponent < -323) return 0;
  if (number.exponent > 310) return std::numeric_limits<double>::infinity();
  double value = near(number);
  for (;;) {
    const Binary at = binaryOf(value);
    const bool odd = at.mantissa % 2 != 0;
    // 2m + 1 at half the step is the midpoint to the next double up. On a tie an odd mantissa
    // gives way to its even neighbour.
    const int above = against(number, 2 * at.mantissa + 1, at.twos - 1);
    if (above > 0 || (above == 0 && odd)) {
      if (value == std::numeric_limits<double>::max()) return std::numeric_limits<double>::infinity();
      // For positive doubles the next bit pattern is the next larger double.
      value = doubleOf(bitsOf(value) + 1);
      continue;
    }
    // Where the gap below is halved, the midpoint is only a quarter step down, 4m - 1 at twos - 2.
    const int below = at.lowestOfBinade ? against(number, 4 * at.mantissa - 1, at.twos - 2)
                                        : against(number, 2 * at.mantissa - 1, at.twos - 1);
    if (below < 0 || (below == 0 && odd)) {
      value = doubleOf(bitsOf(value) - 1);
      // Must return here: with a mantissa of 0, 2m - 1 would wrap around.
      if (value == 0) return 0;
      continue;
    }
    return value;
  }
}

}  // namespace qor
