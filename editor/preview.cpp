/*
 * Reads the Sprite back from the screen, whose Preview pixels hold its colours.
 */
#include "editor/preview.h"

#include "editor/screen_layout.h"

namespace qor {

int previewPixel(const Screen& screen, int column, int row) {
  return screen.pixel(layout::kPreviewX + column, layout::kPreviewY + row);
}

std::vector<std::uint8_t> previewPixels(const Screen& screen, const RunParameters& params) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(params.SpriteWidth * params.SpriteHeight));
  // Rows are the outer loop, so pixel (3, 2) of a sprite 10 wide lands at index 2 * 10 + 3 = 23.
  for (int row = 0; row < params.SpriteHeight; ++row)
    for (int column = 0; column < params.SpriteWidth; ++column)
      pixels.push_back(static_cast<std::uint8_t>(previewPixel(screen, column, row)));
  return pixels;
}

Sprite previewSprite(const Screen& screen, const RunParameters& params, int backgroundColour) {
  return {params.SpriteWidth, params.SpriteHeight, params.XVarName,
          params.YVarName,    backgroundColour,    previewPixels(screen, params)};
}

}  // namespace qor
