#pragma once
#include <vector>

#include "spritefile/oklab.h"
#include "spritefile/rgba_picture.h"

namespace qor {

// How the error of a colour that the palette lacks is spread over its neighbours.
enum class Dither {
  None,
  Ordered,    // a 4 x 4 Bayer threshold added to each pixel before it is mapped
  Diffusion,  // Floyd-Steinberg, serpentine, the error carried in OKLab
};

// The index of the 256-colour mode's palette colour nearest to the colour: the least
// squared distance in OKLab, the lowest index of equals.
int nearestIndex(const Oklab& colour);

// Marks a pixel whose alpha is below half in paletteIndices.
inline constexpr int kTransparent = -1;

// The palette index of every pixel, row by row, or kTransparent. A picture that holds
// its indices keeps them; any other takes the nearest colours, dithered as asked.
std::vector<int> paletteIndices(const RgbaPicture& picture, Dither dither);

}  // namespace qor
