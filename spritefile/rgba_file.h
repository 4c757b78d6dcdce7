#pragma once
#include <string>
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// A picture decoded elsewhere (the page has the browser decode it), kept as a file:
// "QORRGBA\n", the width, the height and the tag's length as 32-bit little-endian
// numbers, the tag, then the RGBA pixels row by row.
inline constexpr std::string_view kRgbaFileMagic = "QORRGBA\n";

// Reads such a file, its size within the decoding cap and check, when given; a file
// that is missing says the picture could not be decoded.
Result<RgbaPicture> readRgbaFile(const std::string& path, const SizeCheck& check = {});

}  // namespace qor
