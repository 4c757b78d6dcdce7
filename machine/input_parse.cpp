/*
 * Turns a typed line into a number or text answer. Both parsers trim spaces first and take the
 * line as a single item, or signal that it must be typed again. Numbers are checked for form
 * before conversion, since nearestDouble() accepts neither sign nor blanks.
 */
#include "machine/input_parse.h"

#include <cctype>
#include <cmath>

#include "machine/exact_decimal.h"

namespace qor {
namespace {

// The largest value a number answer may have.
constexpr double kLargest = 1.701411e38;

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The cast matters for characters above 127: isdigit is undefined for negative values other than
// EOF.
bool digit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// Decimal number: optional sign, digits with at most one point, optional exponent.
bool wellFormedNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (digit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a lone "." or "-", while "5." and ".5" pass.
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || !digit(text[i])) return false;
    while (i < text.size() && digit(text[i])) ++i;
  }
  // Leftover text means refusal: "1,2" stops at the comma with i at 1.
  return i == text.size();
}

}  // namespace

NumberAnswer parseNumberAnswer(std::string_view line) {
  const std::string_view text = trimBlanks(line);
  if (text.empty()) return {NumberAnswer::Outcome::Value, 0};
  if (!wellFormedNumber(text)) return {};
  // The sign is cut off and put back after conversion, and D becomes E: "-1.5D2" is read as
  // "1.5E2" and gives -150.
  std::string normal(text.substr(text.front() == '+' || text.front() == '-' ? 1 : 0));
  for (char& ch : normal)
    if (ch == 'D' || ch == 'd') ch = 'E';
  const double value = text.front() == '-' ? -nearestDouble(normal) : nearestDouble(normal);
  if (!std::isfinite(value) || std::fabs(value) > kLargest) return {NumberAnswer::Outcome::Overflow, 0};
  // The answer is a single precision real: 7 significant digits.
  return {NumberAnswer::Outcome::Value, static_cast<double>(static_cast<float>(value))};
}

std::optional<std::string> parseTextAnswer(std::string_view line) {
  const std::string_view text = trimBlanks(line);
  if (!text.empty() && text.front() == '"') {
    const auto close = text.find('"', 1);
    // An unclosed quote takes the rest of the line, commas included.
    if (close == std::string_view::npos) return std::string(text.substr(1));
    if (!trimBlanks(text.substr(close + 1)).empty()) return std::nullopt;
    // For "a,b" in quotes, close is 4, so three characters from position 1 are kept.
    return std::string(text.substr(1, close - 1));
  }
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

}  // namespace qor
