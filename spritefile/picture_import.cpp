/*
 * Makes a sprite of a decoded picture. The size is checked before any pixel work, then the picture
 * is shrunk if need be, mapped to palette indices and counted by colour. The counts feed the
 * choice of background and the number of opaque pixels that share it. The background is settled
 * before the pixels are filled, since transparent ones take it. Last, the sprite is written as a
 * program and read back, and a mismatch is a failure.
 */
#include "spritefile/picture_import.h"

#include <algorithm>
#include <array>
#include <limits>

#include "spritefile/basic_export.h"
#include "spritefile/oklab.h"
#include "spritefile/picture_fit.h"
#include "spritefile/picture_reading.h"
#include "spritefile/sprite_reader.h"
#include "spritefile/sprite_tag.h"

namespace qor {
namespace {

constexpr int kLargestWidth = 60, kLargestHeight = 42;

// How many opaque pixels have each index.
std::array<int, 256> countsOf(const std::vector<int>& indices) {
  std::array<int, 256> counts{};
  for (const int index : indices)
    if (index != kTransparent) ++counts[index];
  return counts;
}

// The background of a picture with transparent pixels: of the indices no opaque pixel
// has, the one farthest (in OKLab) from the nearest colour the opaque pixels have, the
// lowest of equals; the most frequent when they have every index.
int standOutBackground(const std::array<int, 256>& counts) {
  std::array<Oklab, 256> palette;
  for (int i = 0; i < 256; ++i) palette[i] = oklabOf(defaultPalette256()[i]);
  int best = -1;
  double farthest = -1;
  for (int candidate = 0; candidate < 256; ++candidate) {
    if (counts[candidate] > 0) continue;
    // Stays infinite when no pixel is opaque. Index 0 then wins, as infinity beats -1 and no later
    // candidate is greater.
    double nearest = std::numeric_limits<double>::infinity();
    for (int used = 0; used < 256; ++used)
      if (counts[used] > 0) nearest = std::min(nearest, distance2(palette[candidate], palette[used]));
    if (nearest > farthest) farthest = nearest, best = candidate;
  }
  // best is still -1 only when every index has an opaque pixel; max_element then gives the first
  // of the largest counts.
  return best >= 0 ? best : static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

SizeCheck spriteSizeCheck(bool fit) {
  return [fit](std::uint64_t width, std::uint64_t height) -> Result<> {
    if (fit || (width <= kLargestWidth && height <= kLargestHeight)) return {};
    return Failure{"expected a picture of at most " + std::to_string(kLargestWidth) + " x " +
                   std::to_string(kLargestHeight) + " pixels, not " + std::to_string(width) + " x " +
                   std::to_string(height) + " (--fit shrinks it)"};
  };
}

Result<PictureImport> spriteOfPicture(const RgbaPicture& original, const ImportChoices& choices) {
  const SizeCheck allowed = cappedCheck(spriteSizeCheck(choices.fit));
  if (Result<> sized = allowed(original.width, original.height); !sized.ok()) return sized.failure();
  // Without fit the check above has already refused a larger picture, so this shrinks only when
  // asked.
  const RgbaPicture picture = fitPicture(original, kLargestWidth, kLargestHeight);
  const std::vector<int> indices = paletteIndices(picture, choices.dither);
  const std::optional<SpriteTag> tag = readSpriteTag(picture.tag);
  const std::array<int, 256> counts = countsOf(indices);
  PictureImport import;
  import.transparentPixels = std::find(indices.begin(), indices.end(), kTransparent) != indices.end();
  Sprite& sprite = import.sprite;
  sprite.width = picture.width;
  sprite.height = picture.height;
  // Settled in order: the choice, the tag, then the counts. Only the counts look for an unused
  // index, so a chosen or tagged background may also be the colour of opaque pixels.
  sprite.background = choices.background ? *choices.background
                      : tag              ? tag->background
                      : import.transparentPixels
                          ? standOutBackground(counts)
                          : static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  // With background 7 chosen and 5 opaque pixels of colour 7 this is 5; it is 0 when
  // standOutBackground found an unused index.
  if (import.transparentPixels) import.undrawnOpaque = counts[sprite.background];
  sprite.xName = choices.xName ? *choices.xName : tag ? tag->xName : "x";
  sprite.yName = choices.yName ? *choices.yName : tag ? tag->yName : "y";
  sprite.pixels.reserve(indices.size());
  for (const int index : indices)
    sprite.pixels.push_back(static_cast<std::uint8_t>(index == kTransparent ? sprite.background : index));
  // The names must make a program that reads back as this very sprite.
  const Result<SpriteReading> again = readSprite(programText(sprite));
  if (!again.ok() || !(again.value().sprite == sprite))
    return Failure{"expected variable names that read only one way"};
  return import;
}

}  // namespace qor
