/*
 * Enlarges the sprite by repeating its pixels: at scale 2, output column 5 takes sprite column 5 /
 * 2 = 2, and rows likewise. Colours stay palette indices, and the tag travels with them.
 */
#include "spritefile/sprite_png.h"

#include "machine/palette.h"
#include "spritefile/png.h"
#include "spritefile/sprite_tag.h"

namespace qor {

Result<> writeSpritePng(const Sprite& sprite, int scale, const std::string& path) {
  const int width = sprite.width * scale, height = sprite.height * scale;
  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indices.push_back(static_cast<std::uint8_t>(sprite.pixel(x / scale, y / scale)));
  return writeIndexedPng(width, height, indices, defaultPalette256(), {kSpriteTagKeyword, spriteTag(sprite)}, path);
}

}  // namespace qor
