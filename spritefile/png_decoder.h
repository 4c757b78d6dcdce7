#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a PNG file's bytes with libpng: every colour type, bit depths 1 to 16,
// interlaced or not, transparency from the alpha channel or tRNS, and the QOR tag; its
// size is checked before its pixels are decoded.
Result<RgbaPicture> decodePng(std::string_view bytes, const SizeCheck& check);

}  // namespace qor
