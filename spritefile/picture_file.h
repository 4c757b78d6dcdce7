#pragma once
#include <string>
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a PNG, GIF or BMP picture, told by its content.
PictureReading readPicture(std::string_view bytes);

// Reads the picture file at path (as the system names it).
PictureReading readPictureFile(const std::string& path);

}  // namespace qor
