/*
 * Compares formatNumber's text with the expected one for whole, fractional, negative and long
 * values.
 */
#include <gtest/gtest.h>

#include "platform/number_format.h"
#include "platform/screen.h"

namespace qor {
namespace {

TEST(NumberFormat, BlankOrMinusDigitsBlank) {
  struct Case {
    double value;
    const char* text;
  };
  // Seven digits are kept: 12345678 has eight, so it is rounded to 1.234568 and takes an exponent.
  for (const Case c : {Case{0, " 0 "}, Case{7, " 7 "}, Case{255, " 255 "}, Case{-7, "-7 "}, Case{1234567, " 1234567 "},
                       Case{0.5, " .5 "}, Case{-1.25, "-1.25 "}, Case{12345678, " 1.234568E+07 "},
                       Case{1.0 / 3, " .3333333 "}}) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace qor
