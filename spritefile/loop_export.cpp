/*
 * Writes a sprite as a BASIC program whose loops READ colours from DATA lines, either one item a
 * pixel or as runs. Both builders take their names from loopNames, open with head, add their own
 * loop body and the label, then pass each row to appendData. The head leaves the row loop open, so
 * each body has to close it with its own NEXT.
 */
#include "spritefile/loop_export.h"

#include <algorithm>
#include <cctype>

#include "spritefile/basic_export.h"

namespace qor {
namespace {

constexpr size_t kLongestLine = 255;

std::string upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return text;
}

// Eight hexadecimal digits of an FNV-1a hash of the sprite's size, background and
// pixels: the labels of two sprites in one program differ.
std::string spriteMark(const Sprite& s) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](unsigned value) { hash = (hash ^ (value & 0xFFu)) * 16777619u; };
  for (const int value : {s.width, s.height, s.background}) mix(static_cast<unsigned>(value));
  for (const std::uint8_t pixel : s.pixels) mix(pixel);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string mark;
  // The highest four bits come first, so a hash of 0x3F0A91C2 reads "3F0A91C2".
  for (int shift = 28; shift >= 0; shift -= 4) mark += kDigits[(hash >> shift) & 0xF];
  return mark;
}

// True when a name of ours stands anywhere inside a position variable's name, whatever the case.
// The label is tested without its digits, which is enough: if the short label is not inside, the
// longer one cannot be.
bool clashes(const LoopNames& n, const Sprite& s) {
  const std::string x = upper(s.xName), y = upper(s.yName);
  for (const std::string* own : {&n.column, &n.row, &n.colour, &n.runs, &n.run, &n.length, &n.at, &n.label}) {
    const std::string name = upper(*own);
    if (x.find(name) != std::string::npos || y.find(name) != std::string::npos) return true;
  }
  return false;
}

// The lines both loop forms begin with, up to and with the RESTORE.
std::vector<std::string> head(const Sprite& s, bool transparent, const LoopNames& n) {
  std::vector<std::string> lines;
  if (!transparent) lines = {kModeLine, backgroundLine(s)};
  lines.push_back("RESTORE " + n.label);
  // BASIC's TO includes its last value, hence the minus one: a height of 16 gives 0 TO 15.
  lines.push_back("FOR " + n.row + " = 0 TO " + std::to_string(s.height - 1));
  return lines;
}

std::string drawUnlessBackground(const Sprite& s, const std::string& column, const LoopNames& n) {
  return "IF " + n.colour + " <> " + std::to_string(s.background) + " THEN PSET (" + column + " + " + s.xName + ", " +
         n.row + " + " + s.yName + "), " + n.colour;
}

// DATA lines of at most kLongestLine characters holding the items in order; a group
// of items is not split between two lines.
void appendData(std::vector<std::string>& lines, const std::vector<std::vector<int>>& groups) {
  std::string line;
  for (const std::vector<int>& group : groups) {
    std::string items;
    for (const int item : group) items += (items.empty() ? "" : ",") + std::to_string(item);
    // The 1 is the joining comma: a line of 251 characters and the group "12,3" would make 256, so
    // the group starts a new line.
    if (!line.empty() && line.size() + 1 + items.size() > kLongestLine) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "DATA " : ",") + items;
  }
  if (!line.empty()) lines.push_back(line);
}

}  // namespace

LoopNames loopNames(const Sprite& sprite) {
  // An xName of "qorCol1" contains both qorCol and qorCol1, so the search settles on 2 for all the
  // names.
  for (int number = 0;; ++number) {
    const std::string end = number ? std::to_string(number) : "";
    LoopNames n{"qorCol" + end, "qorRow" + end,    "qorColour" + end, "qorRuns" + end,
                "qorRun" + end, "qorLength" + end, "qorAt" + end,     "qorSprite" + end};
    if (clashes(n, sprite)) continue;
    n.label += spriteMark(sprite);
    return n;
  }
}

std::vector<std::string> dataProgramLines(const Sprite& s, bool transparent) {
  const LoopNames n = loopNames(s);
  std::vector<std::string> lines = head(s, transparent, n);
  // readLoops compares a file with these lines and finds the IF line by its position, so adding or
  // moving a line here must be matched in drawLineAt.
  for (const std::string& line :
       {"FOR " + n.column + " = 0 TO " + std::to_string(s.width - 1), "READ " + n.colour,
        drawUnlessBackground(s, n.column, n), "NEXT " + n.column, "NEXT " + n.row, n.label + ":"})
    lines.push_back(line);
  for (int dy = 0; dy < s.height; ++dy) {
    std::vector<int> row;
    for (int dx = 0; dx < s.width; ++dx) row.push_back(s.pixel(dx, dy));
    // The whole row is one group, so it stays on a single DATA line.
    appendData(lines, {row});
  }
  return lines;
}

std::vector<std::string> rleProgramLines(const Sprite& s, bool transparent) {
  const LoopNames n = loopNames(s);
  std::vector<std::string> lines = head(s, transparent, n);
  for (const std::string& line :
       {"READ " + n.runs, n.column + " = 0", "FOR " + n.run + " = 1 TO " + n.runs, "READ " + n.length + ", " + n.colour,
        "FOR " + n.at + " = " + n.column + " TO " + n.column + " + " + n.length + " - 1",
        drawUnlessBackground(s, n.at, n), "NEXT " + n.at, n.column + " = " + n.column + " + " + n.length,
        "NEXT " + n.run, "NEXT " + n.row, n.label + ":"})
    lines.push_back(line);
  for (int dy = 0; dy < s.height; ++dy) {
    // The first group is the row's run count, raised as runs are found: pixels 7, 7, 7, 2 end as
    // "DATA 2,3,7,1,2".
    std::vector<std::vector<int>> runs{{0}};
    for (int dx = 0; dx < s.width; ++dx) {
      // The first pixel always opens a run, as there is no pixel to its left and the last group is
      // still the count.
      if (dx > 0 && s.pixel(dx, dy) == s.pixel(dx - 1, dy)) {
        ++runs.back()[0];
      } else {
        runs.push_back({1, s.pixel(dx, dy)});
        ++runs.front()[0];
      }
    }
    appendData(lines, runs);
  }
  return lines;
}

}  // namespace qor
