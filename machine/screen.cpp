/*
 * Holds the display as character cells in the text mode and as one colour index a pixel in the
 * graphics modes. Printed text passes through putChar, which wraps and scrolls, to drawChar, which
 * stores a cell or plots a glyph. The cursor column may stand one past the last column, a pending
 * wrap that the next character carries out. Drawing raises one counter by the operation and
 * another when the picture differs; clearing, scrolling and switching modes raise both regardless.
 */
#include "machine/screen.h"

#include <algorithm>
#include <cstdlib>

#include "machine/font.h"
#include "machine/number_format.h"

namespace qor {

Screen::Screen() { cells_.assign(static_cast<size_t>(columns_ * rows_), TextCell{}); }

void Screen::setMode(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  switch (mode) {
    case kMode320: width_ = 320, height_ = 200, columns_ = 40, rows_ = 25; break;
    case kMode640: width_ = 640, height_ = 200, columns_ = 80, rows_ = 25; break;
    // An unknown mode becomes the text mode. With width and height 0 the pixel array is empty, and
    // drawing calls clip to nothing.
    default: mode_ = kTextMode, width_ = 0, height_ = 0, columns_ = 80, rows_ = 25; break;
  }
  pixels_.assign(static_cast<size_t>(width_ * height_), 0);
  cells_.assign(static_cast<size_t>(columns_ * rows_), TextCell{' ', static_cast<std::uint8_t>(textColour_ & 15)});
  row_ = column_ = 1;
  ++draws_;
  ++changes_;
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
}

void Screen::locateRow(int row) { row_ = std::clamp(row, 1, rows_); }

// The step past locate's clamp is deliberate: column 80 of 80 leaves column_ at 81, the pending
// wrap.
void Screen::placeAfter(int row, int column) {
  locate(row, column);
  ++column_;
}

void Screen::setTextColour(int colour) { textColour_ = colour & (mode_ == kMode320 ? 255 : 15); }

void Screen::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  std::fill(cells_.begin(), cells_.end(), TextCell{' ', static_cast<std::uint8_t>(textColour_ & 15)});
  row_ = column_ = 1;
  ++draws_;
  ++changes_;
}

void Screen::print(std::string_view text, bool lineEnd) {
  // At column 75 of 80 there is room for 6 characters, so an item of 7 starts a new row. From
  // column 1 a longer item stays put and wraps in putChar.
  const int room = columns_ - column_ + 1;
  if (column_ > 1 && static_cast<int>(text.size()) > room) newLine();
  for (char ch : text) putChar(static_cast<std::uint8_t>(ch));
  if (lineEnd) newLine();
}

void Screen::printNumber(double value, bool lineEnd) { print(formatNumber(value), lineEnd); }

void Screen::newLine() {
  column_ = 1;
  if (row_ < rows_) {
    ++row_;
  } else {
    // On the last row the cursor keeps its row and the contents move up instead.
    scrollUp();
  }
}

void Screen::putChar(std::uint8_t ch) {
  // A character written in the last column leaves the cursor past the row's end;
  // the next character wraps, a line end does not add an empty row.
  if (column_ > columns_) newLine();
  drawChar(row_, column_, ch);
  ++column_;
}

const TextCell& Screen::cell(int row, int column) const {
  return cells_[static_cast<size_t>((row - 1) * columns_ + (column - 1))];
}

void Screen::drawChar(int row, int column, std::uint8_t ch) {
  ++draws_;
  if (!graphics()) {
    TextCell& cell = cells_[static_cast<size_t>((row - 1) * columns_ + (column - 1))];
    const TextCell shown{ch, static_cast<std::uint8_t>(textColour_ & 15)};
    if (cell != shown) cell = shown, ++changes_;
    return;
  }
  // The font is used for codes below 128; a higher code draws as a blank and still erases its
  // cell.
  static const std::array<std::uint8_t, 8> kBlank{};
  const auto& glyph = ch < 128 ? font::kGraphics8x8[ch] : kBlank;
  const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
  const auto ink = static_cast<std::uint8_t>(colourIndex(-1));
  // Unlit pixels are plotted as 0, so the old contents of the cell do not show through.
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx) plot(x0 + dx, y0 + dy, (glyph[dy] >> (7 - dx)) & 1 ? ink : 0);
}

void Screen::scrollUp() {
  ++scrolls_;
  ++draws_;
  ++changes_;
  if (graphics()) {
    // One text row is 8 pixel rows, 2560 pixels at width 320. Moving towards the front lets source
    // and destination overlap.
    const size_t band = static_cast<size_t>(8 * width_);
    std::move(pixels_.begin() + band, pixels_.end(), pixels_.begin());
    std::fill(pixels_.end() - band, pixels_.end(), 0);
  } else {
    std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns_, cells_.end(), TextCell{' ', static_cast<std::uint8_t>(textColour_ & 15)});
  }
}

int Screen::colourIndex(int colour) const {
  if (colour == -1) colour = textColour_;
  // In the 640 mode 17 becomes 1; in the 320 mode it stays 17.
  return colour & (mode_ == kMode320 ? 255 : 15);
}

void Screen::plot(int x, int y, std::uint8_t colour) {
  // Clipping here lets lines and glyphs pass coordinates off the screen without indexing outside
  // pixels_.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t& pixel = pixels_[static_cast<size_t>(y * width_ + x)];
  if (pixel != colour) pixel = colour, ++changes_;
}

void Screen::setPixel(int x, int y, int colour) {
  ++draws_;
  plot(x, y, static_cast<std::uint8_t>(colourIndex(colour)));
}

int Screen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Screen::line(int x1, int y1, int x2, int y2, int colour) {
  ++draws_;
  const auto c = static_cast<std::uint8_t>(colourIndex(colour));
  // Bresenham's algorithm with dy kept negative, so one error term serves all directions. From (0,
  // 0) to (3, 1) error starts at 3 - 1 = 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    // Both tests use the value from before either step, which allows a diagonal move in one round.
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x1 += sx;
    if (twice <= dx) error += dx, y1 += sy;
  }
}

void Screen::box(int x1, int y1, int x2, int y2, int colour) {
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
  ++draws_;
  const auto c = static_cast<std::uint8_t>(colourIndex(colour));
  // Corners may come in either order; the span is sorted, then clipped.
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), width_ - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
  // A box wholly to one side would give a negative span: x from 400 to 410 at width 320 has left
  // 400 and right 319.
  if (left > right) return;
  for (int y = top; y <= bottom; ++y) {
    const auto from = pixels_.begin() + y * width_ + left, to = from + (right - left + 1);
    // A row already in the colour is skipped, and a changed row counts once, however many pixels
    // differ.
    if (std::find_if(from, to, [c](std::uint8_t pixel) { return pixel != c; }) == to) continue;
    std::fill(from, to, c);
    ++changes_;
  }
}

void Screen::floodFill(int x, int y, int colour, int border) {
  ++draws_;
  const auto fill = static_cast<std::uint8_t>(colourIndex(colour));
  const int edge = colourIndex(border);
  if (pixel(x, y) < 0 || pixel(x, y) == edge) return;
  // The fill colour may differ from the border, so filled pixels do not stop the search; without
  // these marks it would never end.
  std::vector<bool> seen(pixels_.size(), false);
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    const int here = pixel(px, py);
    // The test for -1 must come first, as neighbours are pushed unchecked and seen has no entry
    // for a point off the screen.
    if (here < 0 || here == edge || seen[static_cast<size_t>(py * width_ + px)]) continue;
    seen[static_cast<size_t>(py * width_ + px)] = true;
    plot(px, py, fill);
    pending.insert(pending.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
}

void Screen::restore(const Screen& saved) {
  // The assignment overwrites the counters, so they are kept aside: a count of 9 goes on to 10
  // even if the saved one was 5. The scroll count does return to its saved value.
  const std::uint64_t draws = draws_, changes = changes_;
  *this = saved;
  draws_ = draws + 1;
  changes_ = changes + 1;
}

}  // namespace qor
