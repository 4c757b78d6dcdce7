/*
 * Checks an exported program strictly, piece by piece, while drawing it. drawExported cuts off one
 * line at a time and a LineReader consumes it from the front; the line's number decides which form
 * it must have. The first mismatch ends the work with a message naming the line, and whatever
 * earlier lines drew stays on the screen.
 */
#include "tests/basic_reader.h"

#include <string_view>

namespace qor::test {
namespace {

// Reads one line from the front; every read either takes its piece or fails the line.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  // Consumes the text only on a match. Chained with ||, the calls therefore check the pieces
  // strictly from left to right and stop at the first that fails.
  bool literal(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }
  // A number field as the export prints whole numbers 0..255: a blank, the digits
  // without leading zeros, a blank.
  bool number(int& value) {
    if (!literal(" ")) return false;
    size_t digits = 0;
    while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') ++digits;
    // Three digits at most keep std::stoi in range. "0" passes and "07" fails; 256 gets through
    // here and is refused by the last check, after value has been set.
    if (digits == 0 || digits > 3 || (digits > 1 && rest_[0] == '0')) return false;
    value = std::stoi(std::string(rest_.substr(0, digits)));
    rest_.remove_prefix(digits);
    return value <= 255 && literal(" ");
  }
  bool done() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::string drawExported(const std::string& program, const std::string& xName, const std::string& yName, Point at,
                         Screen& screen) {
  if (screen.mode() != kMode320) return "the screen is not in the 320 x 200 mode";
  std::string_view rest = program;
  int number = 1;
  for (; !rest.empty(); ++number) {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return "line " + std::to_string(number) + " has no CR LF";
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    const std::string where = "line " + std::to_string(number) + " \"" + std::string(text) + "\": ";
    // The search above stops only at a full CR LF pair, so a lone CR or LF is still inside the
    // text and is caught here.
    if (text.find_first_of("\r\n") != std::string_view::npos) return where + "a stray CR or LF";
    LineReader line(text);
    if (number == 1) {
      if (!line.literal("SCREEN 13") || !line.done()) return where + "not the mode line";
      continue;
    }
    if (number == 2) {
      int right = 0, bottom = 0, colour = 0;
      if (!line.literal("line (") || !line.literal(xName) || !line.literal(",") || !line.literal(yName) ||
          !line.literal(")-(") || !line.number(right) || !line.literal("+") || !line.literal(xName) ||
          !line.literal(",") || !line.number(bottom) || !line.literal("+") || !line.literal(yName) ||
          !line.literal("),") || !line.number(colour) || !line.literal(",bf") || !line.done())
        return where + "not a filled-box line";
      // The fields are offsets from the sprite's corner: with at.x = 100, a right field of 15 puts
      // the far edge at 115.
      screen.fillBox(at.x, at.y, right + at.x, bottom + at.y, colour);
      continue;
    }
    int dx = 0, dy = 0, colour = 0;
    if (!line.literal("PSET (") || !line.number(dx) || !line.literal("+") || !line.literal(xName) ||
        !line.literal(",") || !line.number(dy) || !line.literal("+") || !line.literal(yName) || !line.literal("),") ||
        !line.number(colour) || !line.done())
      return where + "not a PSET line";
    // Pixels go over the box in program order, so the last line for a pixel wins.
    screen.setPixel(dx + at.x, dy + at.y, colour);
  }
  // The counter stands one past the lines read: 1 for an empty program, 2 after the mode line
  // alone, 3 once the box line is there too.
  if (number <= 2) return "the program ends before its filled-box line";
  return "";
}

}  // namespace qor::test
