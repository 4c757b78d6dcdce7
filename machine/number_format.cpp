#include "machine/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qor {
namespace {

// Drops trailing zeros of a fraction, and the point when nothing follows it.
std::string trimFraction(std::string digits) {
  if (digits.find('.') == std::string::npos) return digits;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
  return digits;
}

std::string magnitudeText(double magnitude) {
  char buffer[64];
  // Whole numbers of up to seven digits, all that the editor and the export print.
  if (magnitude < 1e7 && magnitude == static_cast<double>(static_cast<long>(magnitude)))
    return std::to_string(static_cast<long>(magnitude));
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  if (exponent >= 7 || exponent < -7) {
    std::string mantissa = trimFraction(std::string(buffer, std::strchr(buffer, 'e')));
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", exponent >= 6 ? 0 : 6 - exponent, magnitude);
  std::string text = trimFraction(buffer);
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);  // fractions print as ".5"
  return text;
}

}  // namespace

std::string formatNumber(double value) {
  std::string text = value < 0 ? "-" : " ";
  text += magnitudeText(std::fabs(value));
  text += ' ';
  return text;
}

}  // namespace qor
