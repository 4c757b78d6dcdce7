#pragma once
// Runs that reach the editor, and readers for what the editor screen shows.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "testing/test_support.h"

namespace qor::test {

// A run of a width x height sprite saved into a fresh folder. Keys added to `keys`
// follow the dialog. The arrow traps are armed by the end of the first pass, so a
// test that presses an arrow first spends one pass (idle()) before it.
struct EditorRun : HeadlessRun {
  TempFolder folder;
  EditorRun(int width, int height) { openEditor(keys, width, height, file()); }
  std::string file() const { return folder.file("sprite.bas"); }
};

// n presses of "+": from the start, the PalettePointer at 2 + n and DrawColour n.
inline std::string pluses(int n) { return std::string(static_cast<size_t>(n), '+'); }

// The colour of sprite pixel (i, j) in the CellGrid: that of its 3 x 3 interior, or
// -1 when the nine pixels differ.
inline int cellColour(const Screen& screen, int i, int j) {
  const int x = 5 + 4 * i, y = 5 + 4 * j;
  const int colour = screen.pixel(x, y);
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx)
      if (screen.pixel(x + dx, y + dy) != colour) return -1;
  return colour;
}

inline int previewColour(const Screen& screen, int i, int j) { return screen.pixel(256 + i, 51 + j); }

// The first sprite pixel whose cell interior or Preview pixel is not the expected
// colour, described; "" when all match.
inline std::string spriteFault(const Screen& screen, const RunParameters& params,
                               const std::function<int(int i, int j)>& expected) {
  for (int j = 0; j < params.SpriteHeight; ++j)
    for (int i = 0; i < params.SpriteWidth; ++i) {
      const int want = expected(i, j), cell = cellColour(screen, i, j), preview = previewColour(screen, i, j);
      if (cell != want || preview != want) {
        std::ostringstream out;
        out << "pixel (" << i << ", " << j << "): cell " << cell << ", preview " << preview << ", expected " << want;
        return out.str();
      }
    }
  return "";
}

// The first pixel where two graphics screens differ, described; "" when they are the same.
inline std::string screenDifference(const Screen& a, const Screen& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        std::ostringstream out;
        out << "(" << x << ", " << y << "): " << a.pixel(x, y) << " and " << b.pixel(x, y);
        return out.str();
      }
  return a.mode() == b.mode() ? "" : "the modes differ";
}

// Whether (x, y) lies on the outline of the box with corners a and b.
inline bool onOutline(int x, int y, Point a, Point b) {
  const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  return x >= left && x <= right && y >= top && y <= bottom && (x == left || x == right || y == top || y == bottom);
}

// The first pixel of the CellGrid's grid lines that is not colour 7, leaving out those
// for which `skip` holds (where the CursorBox or the RubberBand is drawn); "" when none.
inline std::string gridLineFault(const Screen& screen, const RunParameters& params,
                                 const std::function<bool(int x, int y)>& skip) {
  for (int y = 4; y <= params.GH() + 4; ++y)
    for (int x = 4; x <= params.GW() + 4; ++x) {
      if ((x % 4 != 0 && y % 4 != 0) || screen.pixel(x, y) == 7 || skip(x, y)) continue;
      std::ostringstream out;
      out << "grid line pixel (" << x << ", " << y << ") has colour " << screen.pixel(x, y);
      return out.str();
    }
  return "";
}

// The same, leaving out the outline a-b.
inline std::string gridLineFault(const Screen& screen, const RunParameters& params, Point a, Point b) {
  return gridLineFault(screen, params, [a, b](int x, int y) { return onOutline(x, y, a, b); });
}

}  // namespace qor::test
