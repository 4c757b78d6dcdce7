#pragma once
#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace qor::basic {

// Pieces of BASIC text as the sprite file reader takes them: keywords in any case,
// blanks or tabs between any two pieces.
inline bool blank(char ch) { return ch == ' ' || ch == '\t'; }
inline bool digit(char ch) { return ch >= '0' && ch <= '9'; }
inline char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

inline bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

inline size_t leadingBlanks(std::string_view text) {
  size_t count = 0;
  while (count < text.size() && blank(text[count])) ++count;
  return count;
}

inline std::string_view trimEnd(std::string_view text) {
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes the pieces of a line from its front; blanks may stand before each piece.
class Pieces {
 public:
  explicit Pieces(std::string_view text) : rest_(text) {}

  bool keyword(std::string_view word) {
    skipBlanks();
    if (rest_.size() < word.size() || !sameLetters(rest_.substr(0, word.size()), word)) return false;
    rest_.remove_prefix(word.size());
    return true;
  }
  bool symbol(char ch) {
    skipBlanks();
    if (rest_.empty() || rest_.front() != ch) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // Decimal digits; a value past 99999 reads as 99999, which no range admits.
  bool number(int& value) {
    skipBlanks();
    size_t count = 0;
    value = 0;
    for (; count < rest_.size() && digit(rest_[count]); ++count)
      value = std::min(99999, value * 10 + (rest_[count] - '0'));
    rest_.remove_prefix(count);
    return count > 0;
  }
  // The name as it stands; blanks it begins with are its own, not the layout's.
  bool name(std::string_view text) {
    const size_t blanks = leadingBlanks(rest_), own = leadingBlanks(text);
    if (own > blanks) return false;
    const std::string_view from = rest_.substr(blanks - own);
    if (!from.starts_with(text)) return false;
    rest_ = from.substr(text.size());
    return true;
  }
  bool end() {
    skipBlanks();
    return rest_.empty();
  }
  // What is left, from its first non-blank.
  std::string_view rest() {
    skipBlanks();
    return rest_;
  }

 private:
  void skipBlanks() { rest_.remove_prefix(leadingBlanks(rest_)); }
  std::string_view rest_;
};

// Digits ending just before `end`, read backwards: their value, and where they start.
inline std::optional<size_t> digitsBefore(std::string_view line, size_t end, int& value) {
  size_t start = end;
  while (start > 0 && digit(line[start - 1])) --start;
  if (start == end || end - start > 5) return std::nullopt;
  std::from_chars(line.data() + start, line.data() + end, value);
  return start;
}

// The text's lines, without their ends.
struct Line {
  int number;
  std::string_view text;
};

}  // namespace qor::basic
