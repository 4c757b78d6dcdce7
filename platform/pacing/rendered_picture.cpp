#include "platform/pacing/rendered_picture.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace qor {

void TileChanges::reset(int width, int height, bool all) {
  columns = (width + kTile - 1) / kTile;
  rows = (height + kTile - 1) / kTile;
  changed.assign(static_cast<size_t>(columns * rows), all ? 1 : 0);
}

std::vector<TileChanges::Area> TileChanges::areas(int width, int height) const {
  std::vector<Area> found;
  int left = columns, right = -1, top = 0;
  for (int row = 0; row <= rows; ++row) {
    int first = columns, last = -1;
    for (int column = 0; row < rows && column < columns; ++column)
      if (at(column, row)) first = std::min(first, column), last = column;
    if (last >= 0) {
      if (right < 0) top = row;
      left = std::min(left, first), right = std::max(right, last);
      continue;
    }
    if (right < 0) continue;
    const int x = left * kTile, y = top * kTile;
    found.push_back({x, y, std::min(width, (right + 1) * kTile) - x, std::min(height, row * kTile) - y});
    left = columns, right = -1;
  }
  return found;
}

namespace {

// What row y of the picture is made from, in the screen's memory: the row's pixels, or
// the characters and colours of its text row.
std::span<const std::uint8_t> rowSource(const Screen& screen, int y) {
  if (screen.graphics()) {
    const size_t width = static_cast<size_t>(screen.width());
    return {screen.pixels().data() + static_cast<size_t>(y) * width, width};
  }
  const size_t columns = static_cast<size_t>(screen.columns());
  const TextCell* cells = screen.cells().data() + static_cast<size_t>(y / 16) * columns;
  return {reinterpret_cast<const std::uint8_t*>(cells), columns * sizeof(TextCell)};
}

// Where n bytes at a and b first differ (n when they are the same), and the end of the
// bytes that differ from there. Eight at a time: the rows are compared in every pass, and
// the page's C library compares byte by byte.
size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, size_t n) {
  size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

size_t differenceEnd(const std::uint8_t* a, const std::uint8_t* b, size_t first, size_t n) {
  size_t i = n;
  for (std::uint64_t x, y; i >= first + 8; i -= 8) {
    std::memcpy(&x, a + i - 8, 8);
    std::memcpy(&y, b + i - 8, 8);
    if (x != y) break;
  }
  while (i > first && a[i - 1] == b[i - 1]) --i;
  return i;
}

}  // namespace

bool RenderedPicture::update(const Screen& screen, bool caret) {
  if (rendered_.matches(screen) && caret == caret_) return false;
  rendered_.take(screen);
  caret_ = caret;
  const int width = pictureWidth(screen), height = pictureHeight(screen);
  // The rows the text cursor's underline may cover, now or in the picture before.
  const int cellHeight = height / screen.rows();
  const int caretTop = cellHeight * screen.cursorRow() - 2, caretBefore = caretTop_;
  caretTop_ = caretTop;
  const size_t rowBytes = rowSource(screen, 0).size();
  if (width != picture_.width || height != picture_.height || screen.mode() != mode_) {
    // A picture of another size or mode is made whole, in storage of its own size.
    picture_.width = width;
    picture_.height = height;
    mode_ = screen.mode();
    picture_.pixels = std::vector<Rgb>(static_cast<size_t>(width * height));
    sources_.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      renderRow(screen, y, caret, 0, width, &picture_.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)]);
      std::memcpy(&sources_[rowBytes * static_cast<size_t>(y)], rowSource(screen, y).data(), rowBytes);
    }
    changes_.reset(width, height, true);
    return true;
  }
  row_.resize(static_cast<size_t>(width));
  // A graphics row's byte is a pixel, a text row's cell of two bytes eight pixels.
  const int pixelsPerByte = width / static_cast<int>(rowBytes);
  constexpr int kTile = TileChanges::kTile;
  bool differs = false;
  for (int y = 0; y < height; ++y) {
    // Of a row whose source changed only the tiles from its first to its last changed
    // byte are made again; under the text cursor's underline the whole row.
    std::uint8_t* kept = &sources_[rowBytes * static_cast<size_t>(y)];
    const std::uint8_t* source = rowSource(screen, y).data();
    const bool underline = (y >= caretTop && y < caretTop + 2) || (y >= caretBefore && y < caretBefore + 2);
    const size_t first = underline ? 0 : firstDifference(kept, source, rowBytes);
    if (first == rowBytes) continue;
    const size_t end = underline ? rowBytes : differenceEnd(kept, source, first, rowBytes);
    std::memcpy(kept + first, source + first, end - first);
    const int x0 = static_cast<int>(first) * pixelsPerByte / kTile * kTile;
    const int x1 = std::min(width, (static_cast<int>(end) * pixelsPerByte + kTile - 1) / kTile * kTile);
    renderRow(screen, y, caret, x0, x1, row_.data());
    Rgb* shown = &picture_.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int x = x0; x < x1; x += kTile) {
      const size_t bytes = static_cast<size_t>(std::min(kTile, width - x)) * sizeof(Rgb);
      const auto* made = reinterpret_cast<const std::uint8_t*>(row_.data() + x);
      if (firstDifference(reinterpret_cast<const std::uint8_t*>(shown + x), made, bytes) == bytes) continue;
      std::memcpy(shown + x, made, bytes);
      changes_.mark(x / kTile, y / kTile);
      differs = true;
    }
  }
  return differs;
}

}  // namespace qor
