/*
 * Checks conversions between doubles and decimal digits, with the C library as the judge:
 * roundedDigits against snprintf and nearestDouble against strtod. exactDecimal is first checked
 * on small values worked by hand, and the reading test then uses it to build exact halfway points,
 * where the smallest slip in rounding changes the result. The random generators have fixed seeds,
 * so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "machine/exact_decimal.h"

namespace qor::test {
namespace {

TEST(ExactDecimal, GivesEveryDigitOfABinaryFraction) {
  struct Case {
    std::uint64_t mantissa;
    int twos;
    const char* digits;
    int exponent;
  };
  // The value mantissa * 2^twos is written as 0.DIGITS * 10^exponent, without trailing zeros. So 5
  // * 2^-10 = 0.0048828125 has the digits 48828125 and exponent -2, 1000 is 0.1 * 10^4, and zero
  // has no digits at all.
  for (const Case c : {Case{1, -1, "5", 0}, Case{3, 2, "12", 2}, Case{1, -3, "125", 0}, Case{5, -10, "48828125", -2},
                       Case{1000, 0, "1", 4}, Case{0, 7, "", 0}, Case{1, 64, "18446744073709551616", 20}}) {
    const Decimal decimal = exactDecimal(c.mantissa, c.twos);
    EXPECT_EQ(decimal.digits, c.digits) << c.mantissa << " " << c.twos;
    EXPECT_EQ(decimal.exponent, c.exponent) << c.mantissa << " " << c.twos;
  }
}

// As the C library's printf("%.6e") gives the value.
std::string printfDigits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6e", value);
  return text;
}

// Puts the digits into printf's form. The exponent here belongs to the first digit, unlike
// Decimal's: 12345675 gives 1234568 and 7, hence 1.234568e+07. The sign is printed apart from the
// number so that %02d pads to two digits as printf does.
std::string roundedText(double value) {
  const RoundedDigits rounded = roundedDigits(value, 7);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", rounded.exponent < 0 ? '-' : '+', std::abs(rounded.exponent));
  return rounded.digits.substr(0, 1) + "." + rounded.digits.substr(1) + power;
}

// Halfway cases round to the even digit; carries go on into a new power of ten.
TEST(ExactDecimal, RoundsSevenDigitsAsPrintf) {
  // Both 12345675 and 12345685 are halfway and become 1.234568e+07, one going up and one down to
  // the even 8. 9999999.5 carries through all its nines to 1.000000e+07, while 9999999.4 stays at
  // 9.999999e+06.
  for (const double value : {12345675.0, 12345685.0, 0.5, 9999999.5, 9999999.4, 99999995.0, 1e23, 1.0 / 3, 0.1,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), 1.234567e-310, 8.5, 1701411.5e32}) {
    EXPECT_EQ(roundedText(value), printfDigits(value)) << value;
  }
  std::mt19937_64 random(24);
  for (int i = 0; i < 50000; ++i) {
    // Random bits with the sign cleared spread the values over the whole range of exponents;
    // infinities, NaNs and zero are passed over.
    const double value = std::bit_cast<double>(random() & 0x7fffffffffffffffULL);
    if (!std::isfinite(value) || value == 0) continue;
    ASSERT_EQ(roundedText(value), printfDigits(value)) << std::bit_cast<std::uint64_t>(value);
  }
  // Whole numbers with a halfway eighth digit, and values near powers of ten.
  for (int i = 0; i < 30000; ++i) {
    // Multiples of five up to 5,000,000,000, all exact as doubles. An eight-digit one that ends in
    // 5 is exactly halfway at seven digits.
    const double value = static_cast<double>(random() % 1000000000) * 5 + 5;
    ASSERT_EQ(roundedText(value), printfDigits(value)) << value;
    const double near = std::pow(10.0, static_cast<int>(random() % 600) - 300) * (1 + (random() % 64 - 32) * 1e-16);
    ASSERT_EQ(roundedText(near), printfDigits(near)) << near;
  }
}

void expectAsStrtod(const std::string& number) {
  // Comparing bits demands the very same double; == would also take 0 and -0 as equal.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(nearestDouble(number)),
            std::bit_cast<std::uint64_t>(std::strtod(number.c_str(), nullptr)))
      << number;
}

// Halfway between two doubles goes to the even one; beyond the largest is infinite,
// below half the smallest is zero.
TEST(ExactDecimal, ReadsDecimalsAsStrtod) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes down to ...992, while
  // ...995 goes up to ...996. The exponents made of many nines do not fit an int, so reading them
  // must not overflow.
  for (const char* number : {"0",
                             "000.000e+5",
                             "5",
                             "5.",
                             ".5",
                             "00012.5000e-0003",
                             "1e23",
                             "8.5",
                             "9007199254740993",
                             "9007199254740995",
                             "2.2250738585072011e-308",
                             "2.2250738585072014e-308",
                             "2.4703282292062327e-324",
                             "2.4703282292062328e-324",
                             "4.9406564584124654e-324",
                             "1.7976931348623157e308",
                             "1.7976931348623158e308",
                             "1.7976931348623159e308",
                             "1e400",
                             "1e-400",
                             "1e99999999999999999999",
                             "1E-99999999999999999999",
                             "1.701411e38",
                             "1.7014115e38",
                             "0.1",
                             "3.4028235677973366e38",
                             "1.4012984643248170e-45",
                             "7.0064923216240854e-46",
                             "123456789012345678901234567890123456789012345678901234567890e-50"}) {
    expectAsStrtod(number);
  }
  std::mt19937_64 random(24);
  for (int i = 0; i < 50000; ++i) {
    std::string number;
    // The point falls before digit 0 to digits - 1; at -1 or at digits the loop never meets it and
    // the number is whole.
    const int digits = 1 + static_cast<int>(random() % 30), point = static_cast<int>(random() % (digits + 2)) - 1;
    for (int d = 0; d < digits; ++d) {
      if (d == point) number += '.';
      number += static_cast<char>('0' + random() % 10);
    }
    // Half of the numbers get an exponent from -350 to 329, which reaches past both ends of a
    // double's range.
    if (random() % 2) number += "e" + std::to_string(static_cast<int>(random() % 680) - 350);
    expectAsStrtod(number);
    // expectAsStrtod does not stop the test by itself, so the loop ends here after the first wrong
    // number.
    if (HasFailure()) return;
  }
  // Exactly halfway between two doubles, and just either side of it: above random ones,
  // and below each power of two, whose lower neighbour is half as far.
  for (int i = 0; i < 22046; ++i) {
    // Anything below the bit pattern of infinity is a finite double that is not negative.
    const auto bits = random() % 0x7ff0000000000000ULL;
    const int biased = static_cast<int>(bits >> 52);
    // Normal doubles have a leading one bit that is not stored; those with a biased exponent of 0
    // do not, and share the scale of exponent 1.
    const std::uint64_t mantissa = (bits & 0xfffffffffffffULL) | (biased ? 1ULL << 52 : 0);
    // A double is mantissa * 2^(biased - 1075), so the middle to the next one is (2 * mantissa +
    // 1) * 2^(biased - 1076); for 1.0 that is 1 + 2^-53. From i = 20000 on, the value is P - P *
    // 2^-54 for each power of two P from 2^-1021 to 2^1024, the last lying halfway between the
    // largest double and overflow.
    const Decimal half = i < 20000 ? exactDecimal(2 * mantissa + 1, (biased ? biased : 1) - 1076)
                                   : exactDecimal((1ULL << 54) - 1, i - 20000 - 1073 - 2);
    const std::string power = "e" + std::to_string(half.exponent);
    expectAsStrtod("." + half.digits + power);
    // One more digit at the end puts the number just above halfway.
    expectAsStrtod("." + half.digits + "1" + power);
    std::string below = half.digits;
    // Takes one from the last digit, borrowing through zeros; the 9 added below then makes it just
    // less than halfway, as .125 becomes .1249.
    for (size_t d = below.size(); d-- > 0;) {
      if (below[d] != '0') {
        --below[d];
        break;
      }
      below[d] = '9';
    }
    expectAsStrtod("." + below + "9" + power);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace qor::test
