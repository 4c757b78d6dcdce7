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

TileChanges::Area TileChanges::area(int width, int height) const {
  int left = columns, top = rows, right = -1, bottom = -1;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (at(column, row))
        left = std::min(left, column), right = std::max(right, column), top = std::min(top, row), bottom = row;
  if (right < 0) return {};
  const int x = left * kTile, y = top * kTile;
  return {x, y, std::min(width, (right + 1) * kTile) - x, std::min(height, (bottom + 1) * kTile) - y};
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
      renderRow(screen, y, caret, &picture_.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)]);
      std::memcpy(&sources_[rowBytes * static_cast<size_t>(y)], rowSource(screen, y).data(), rowBytes);
    }
    changes_.reset(width, height, true);
    return true;
  }
  row_.resize(static_cast<size_t>(width));
  bool differs = false;
  for (int y = 0; y < height; ++y) {
    // A row made from what it was made from before, with no underline, is as it was.
    std::uint8_t* kept = &sources_[rowBytes * static_cast<size_t>(y)];
    const std::uint8_t* source = rowSource(screen, y).data();
    const bool underline = (y >= caretTop && y < caretTop + 2) || (y >= caretBefore && y < caretBefore + 2);
    if (!underline && std::memcmp(kept, source, rowBytes) == 0) continue;
    std::memcpy(kept, source, rowBytes);
    renderRow(screen, y, caret, row_.data());
    Rgb* shown = &picture_.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int x0 = 0; x0 < width; x0 += TileChanges::kTile) {
      const size_t span = static_cast<size_t>(std::min(TileChanges::kTile, width - x0)) * sizeof(Rgb);
      if (std::memcmp(shown + x0, row_.data() + x0, span) == 0) continue;
      std::memcpy(shown + x0, row_.data() + x0, span);
      changes_.mark(x0 / TileChanges::kTile, y / TileChanges::kTile);
      differs = true;
    }
  }
  return differs;
}

}  // namespace qor
