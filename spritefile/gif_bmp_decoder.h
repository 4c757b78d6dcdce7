#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes the first frame of a GIF, or a BMP of any header version, bit depth and
// compression, with SDL2_image, after its size is read from the header.
PictureReading decodeGifOrBmp(std::string_view bytes, PictureFormat format);

}  // namespace qor
