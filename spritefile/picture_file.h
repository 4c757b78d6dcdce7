#pragma once
#include <string>
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a PNG, GIF, BMP, JPEG or WebP picture, told by its content, once its size is within the
// decoding cap and check, when given, allows it.
Result<RgbaPicture> readPicture(std::string_view bytes, const SizeCheck& check = {});

// Reads the picture file at path (as the system names it).
Result<RgbaPicture> readPictureFile(const std::string& path, const SizeCheck& check = {});

}  // namespace qor
