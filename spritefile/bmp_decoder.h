#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a BMP file's bytes, once check allows the size in its header: the core, info
// and version 2 to 5 headers and OS/2's; 1, 2, 4 and 8 bits through a colour table,
// plain or run-length; 16 and 32 bits in bit fields anywhere in the pixel (5-5-5 and
// 8-8-8 when none are given), each channel widened to 8 bits by rounding; 24 bits;
// rows from the bottom or, for a negative height, from the top.
Result<RgbaPicture> decodeBmp(std::string_view bytes, const SizeCheck& check);

}  // namespace qor
