#include "platform/pacing/rendered_picture.h"

#include <algorithm>
#include <cstring>

namespace qor {

void TileChanges::reset(int width, int height, bool all) {
  columns = (width + kTile - 1) / kTile;
  rows = (height + kTile - 1) / kTile;
  changed.assign(static_cast<size_t>(columns * rows), all ? 1 : 0);
}

bool RenderedPicture::update(const Screen& screen, bool caret) {
  if (rendered_.matches(screen) && caret == caret_) return false;
  rendered_.take(screen);
  caret_ = caret;
  const int width = pictureWidth(screen), height = pictureHeight(screen);
  if (width != picture_.width || height != picture_.height) {
    // A picture of another size is made whole, in storage of its own size.
    picture_.width = width;
    picture_.height = height;
    picture_.pixels = std::vector<Rgb>(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
      renderRow(screen, y, caret, &picture_.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)]);
    changes_.reset(width, height, true);
    return true;
  }
  row_.resize(static_cast<size_t>(width));
  bool differs = false;
  for (int y = 0; y < height; ++y) {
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
