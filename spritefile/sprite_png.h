#pragma once
#include <string>

#include "machine/result.h"
#include "spritefile/sprite.h"

namespace qor {

// Writes the sprite as an indexed PNG with the 320 x 200 mode's 256-colour palette,
// each sprite pixel as scale x scale pixels, or says why it was not written.
Result<> writeSpritePng(const Sprite& sprite, int scale, const std::string& path);

}  // namespace qor
