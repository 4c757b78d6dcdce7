#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a WebP file's bytes with libwebp, once check allows the size in its header:
// lossy or lossless, with or without alpha; of an animation, the first frame in its
// place on the canvas (the rest of the canvas transparent).
Result<RgbaPicture> decodeWebp(std::string_view bytes, const SizeCheck& check);

}  // namespace qor
