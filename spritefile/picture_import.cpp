/*
 * Builds a sprite from a decoded picture, or a refusal that says what was expected. The size
 * checks come first, then shrinking, palette mapping and the choice of background and names. The
 * finished sprite is written as a program and read back before it is accepted.
 */
#include "spritefile/picture_import.h"

#include <algorithm>
#include <array>

#include "spritefile/basic_export.h"
#include "spritefile/picture_fit.h"
#include "spritefile/picture_reading.h"
#include "spritefile/sprite_reader.h"
#include "spritefile/sprite_tag.h"

namespace qor {
namespace {

constexpr int kLargestWidth = 60, kLargestHeight = 42;

int mostFrequent(const std::vector<int>& indices) {
  std::array<int, 256> counts{};
  for (const int index : indices)
    if (index != kTransparent) ++counts[index];
  // max_element returns the first of equal counts, hence the lowest index. With no opaque pixel
  // each count is 0 and the result is 0.
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

PictureImport refused(std::string fault) {
  PictureImport import;
  import.fault = std::move(fault);
  return import;
}

}  // namespace

PictureImport spriteOfPicture(const RgbaPicture& original, const ImportChoices& choices) {
  // Runs before anything touches the pixels. A negative side turns into a huge unsigned number
  // here and is refused too.
  if (const std::string refusal = decodingRefusal(original.width, original.height); !refusal.empty()) return refused(refusal);
  if (!choices.fit && (original.width > kLargestWidth || original.height > kLargestHeight))
    return refused("expected a picture of at most " + std::to_string(kLargestWidth) + " x " +
                   std::to_string(kLargestHeight) + " pixels, not " + std::to_string(original.width) + " x " +
                   std::to_string(original.height) + " (--fit shrinks it)");
  // Without the fit choice the picture is already within the limits at this point and comes back
  // unchanged, held indices included.
  const RgbaPicture picture = fitPicture(original, kLargestWidth, kLargestHeight);
  const std::vector<int> indices = paletteIndices(picture, choices.dither);
  const std::optional<SpriteTag> tag = readSpriteTag(picture.tag);
  PictureImport import;
  Sprite& sprite = import.sprite;
  sprite.width = picture.width;
  sprite.height = picture.height;
  // Must be settled before the pixel loop below, which paints the transparent pixels with it.
  sprite.background = choices.background ? *choices.background : tag ? tag->background : mostFrequent(indices);
  sprite.xName = choices.xName ? *choices.xName : tag ? tag->xName : "x";
  sprite.yName = choices.yName ? *choices.yName : tag ? tag->yName : "y";
  sprite.pixels.reserve(indices.size());
  for (const int index : indices) sprite.pixels.push_back(static_cast<std::uint8_t>(index == kTransparent ? sprite.background : index));
  // The names must make a program that reads back as this very sprite.
  const SpriteReading again = readSprite(programText(sprite));
  // Comparing whole sprites also catches a name that still parses but changes the size, the
  // background or the pixels.
  if (!again.ok() || !(again.sprite == sprite)) return refused("expected variable names that read only one way");
  return import;
}

}  // namespace qor
