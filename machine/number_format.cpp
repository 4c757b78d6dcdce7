#include "machine/number_format.h"

#include <cmath>

#include "machine/exact_decimal.h"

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
  // Whole numbers of up to seven digits, all that the editor and the export print.
  if (magnitude < 1e7 && magnitude == static_cast<double>(static_cast<long>(magnitude)))
    return std::to_string(static_cast<long>(magnitude));
  // Seven significant digits; the power of ten picks the form.
  const RoundedDigits rounded = roundedDigits(magnitude, 7);
  const std::string& digits = rounded.digits;
  const int exponent = rounded.exponent;
  if (exponent >= 7 || exponent < -7) {
    const std::string power = std::to_string(std::abs(exponent));
    return trimFraction(digits.substr(0, 1) + "." + digits.substr(1)) + "E" + (exponent < 0 ? "-" : "+") +
           (power.size() < 2 ? "0" : "") + power;
  }
  std::string text = exponent >= 0 ? digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1)
                                   : "." + std::string(-exponent - 1, '0') + digits;
  return trimFraction(text);
}

}  // namespace

std::string formatNumber(double value) {
  std::string text = value < 0 ? "-" : " ";
  text += magnitudeText(std::fabs(value));
  text += ' ';
  return text;
}

std::string hexDigits(std::uint64_t value, int count, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text(count, '0');
  for (int i = count; i-- > 0; value >>= 4) text[i] = digits[value & 15];
  return text;
}

std::string dateAndMinute(const std::tm& time) {
  std::string text = std::to_string(time.tm_year + 1900LL);
  const int parts[] = {time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min};
  for (int i = 0; i < 4; ++i) {
    text += "-- :"[i];
    text += char('0' + parts[i] / 10);
    text += char('0' + parts[i] % 10);
  }
  return text;
}

}  // namespace qor
