#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a BMP file's bytes with SDL2's own reader (every header version, 1 to 32
// bits, RLE and bit fields), once the size in its header is allowed.
PictureReading decodeBmp(std::string_view bytes);

}  // namespace qor
