#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes the first frame of a GIF file's bytes with giflib, interlaced or not, its
// transparent colour as alpha 0; its size is checked before its pixels are decoded.
Result<RgbaPicture> decodeGif(std::string_view bytes, const SizeCheck& check);

}  // namespace qor
