/*
 * Writes a sprite out as the text of a BASIC program: one filled box in the background colour,
 * then a PSET for each pixel of another colour. The box has to come first, as it would paint over
 * them.
 */
#include "spritefile/basic_export.h"

#include "machine/number_format.h"

namespace qor {

// LINE draws both of its corners, so the far one lies at size - 1: a sprite 16 wide ends at 15+
// its xName.
std::string backgroundLine(const Sprite& s) {
  return "line (" + s.xName + "," + s.yName + ")-(" + formatNumber(s.width - 1) + "+" + s.xName + "," +
         formatNumber(s.height - 1) + "+" + s.yName + ")," + formatNumber(s.background) + ",bf";
}

std::string pixelLine(const Sprite& s, int dx, int dy, int colour) {
  return "PSET (" + formatNumber(dx) + "+" + s.xName + "," + formatNumber(dy) + "+" + s.yName + ")," +
         formatNumber(colour);
}

void appendPixelLines(std::vector<std::string>& lines, const Sprite& s) {
  for (int dy = 0; dy < s.height; ++dy)
    for (int dx = 0; dx < s.width; ++dx)
      if (s.pixel(dx, dy) != s.background) lines.push_back(pixelLine(s, dx, dy, s.pixel(dx, dy)));
}

std::vector<std::string> programLines(const Sprite& s) {
  std::vector<std::string> lines{kModeLine, backgroundLine(s)};
  appendPixelLines(lines, s);
  return lines;
}

std::string programText(const Sprite& sprite) { return fileText(programLines(sprite)); }

std::string fileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace qor
