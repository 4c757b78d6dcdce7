/*
 * Works out which cells a line, an ellipse or a connected region covers, without painting
 * anything. Lines and ellipses are followed with whole-number error terms, so no rounding is
 * involved. lineCells gives its cells in path order, ellipseCells row by row, and regionCells in
 * the order its search takes them.
 */
#include "editor/shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qor {

std::vector<Cell> lineCells(Cell a, Cell b) {
  const int dx = std::abs(b.column - a.column), dy = -std::abs(b.row - a.row);
  const int sx = a.column < b.column ? 1 : -1, sy = a.row < b.row ? 1 : -1;
  std::vector<Cell> cells;
  // Both tests use the error from before either step, so one pass can move diagonally. From (0, 0)
  // to (3, 1), dx = 3 and dy = -1 give (0, 0), (1, 0), (2, 1), (3, 1).
  for (int error = dx + dy;;) {
    cells.push_back(a);
    if (a == b) return cells;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, a.column += sx;
    if (twice <= dx) error += dx, a.row += sy;
  }
}

std::vector<Cell> ellipseCells(Cell a, Cell b, bool filled) {
  const int left = std::min(a.column, b.column), right = std::max(a.column, b.column);
  const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
  const int width = right - left + 1, height = bottom - top + 1;
  std::vector<std::uint8_t> on(static_cast<size_t>(width * height), 0);
  // Cells outside the block are dropped, and a cell set twice is still listed once.
  const auto set = [&](std::int64_t column, std::int64_t row) {
    if (column >= left && column <= right && row >= top && row <= bottom)
      on[static_cast<size_t>((row - top) * width + (column - left))] = 1;
  };
  // The four quarters at once, from the middle rows outwards, by the error of the
  // ellipse's equation scaled to whole numbers (diameters right - left and bottom - top
  // between cell centres; an even height starts from two middle rows).
  std::int64_t x0 = left, x1 = right, y0 = top, y1 = 0;
  std::int64_t da = width - 1, db = height - 1;
  // This is 1 when the height is even: a block of four rows starts from its rows 2 and 1, one of
  // three rows from row 1 alone.
  const std::int64_t oddRows = db & 1;
  std::int64_t stepX = 4 * (1 - da) * db * db, stepY = 4 * (oddRows + 1) * da * da;
  std::int64_t error = stepX + stepY + oddRows * da * da;
  y0 += (db + 1) / 2;
  y1 = y0 - oddRows;
  const std::int64_t growX = 8 * db * db, growY = 8 * da * da;
  do {
    set(x1, y0), set(x0, y0), set(x0, y1), set(x1, y1);
    const std::int64_t twice = 2 * error;
    if (twice <= stepY) ++y0, --y1, error += stepY += growY;
    if (twice >= stepX || 2 * error > stepY) ++x0, --x1, error += stepX += growX;
  } while (x0 <= x1);
  // A narrow ellipse stops before its ends: the tips go on straight up and down.
  while (y0 - y1 <= db) set(x0 - 1, y0), set(x1 + 1, y0++), set(x0 - 1, y1), set(x1 + 1, y1--);
  std::vector<Cell> cells;
  for (int row = 0; row < height; ++row) {
    const auto first = on.begin() + row * width, last = first + width;
    const auto from = std::find(first, last, 1);
    // base() turns the reverse search into the place one past the row's last marked cell. In a 3 x
    // 3 block the outline is (1, 0), (0, 1), (2, 1), (1, 2), and filling adds (1, 1).
    const auto to = std::find(std::make_reverse_iterator(last), std::make_reverse_iterator(first), 1).base();
    for (auto at = first; at != last; ++at)
      if (*at || (filled && at >= from && at < to)) cells.push_back({left + static_cast<int>(at - first), top + row});
  }
  return cells;
}

std::vector<Cell> regionCells(int width, int height, Cell from, FunctionRef<int(Cell)> colourAt) {
  const int colour = colourAt(from);
  std::vector<std::uint8_t> seen(static_cast<size_t>(width * height), 0);
  std::vector<Cell> region, waiting{from};
  seen[static_cast<size_t>(from.row * width + from.column)] = 1;
  while (!waiting.empty()) {
    const Cell cell = waiting.back();
    waiting.pop_back();
    region.push_back(cell);
    for (const Cell next : {Cell{cell.column - 1, cell.row}, Cell{cell.column + 1, cell.row},
                            Cell{cell.column, cell.row - 1}, Cell{cell.column, cell.row + 1}}) {
      // This comes before seen and colourAt, which are given only cells inside the sprite.
      if (next.column < 0 || next.column >= width || next.row < 0 || next.row >= height) continue;
      std::uint8_t& mark = seen[static_cast<size_t>(next.row * width + next.column)];
      if (mark || colourAt(next) != colour) continue;
      // Marked when queued, not when taken out, so a cell with several neighbours in the region is
      // queued once.
      mark = 1;
      waiting.push_back(next);
    }
  }
  return region;
}

}  // namespace qor
