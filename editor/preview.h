#pragma once
#include <cstdint>
#include <vector>

#include "editor/editor.h"
#include "machine/screen.h"
#include "spritefile/sprite.h"

namespace qor {

// The Preview is the Sprite: the colour of Sprite pixel (column, row), and all of its
// pixels row by row, as the screen shows them.
int previewPixel(const Screen& screen, int column, int row);
std::vector<std::uint8_t> previewPixels(const Screen& screen, const RunParameters& params);

// The Sprite as the Preview shows it, with the run's names and the BackgroundColour.
Sprite previewSprite(const Screen& screen, const RunParameters& params, int backgroundColour);

}  // namespace qor
