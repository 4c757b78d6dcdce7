#pragma once
#include <string_view>

#include "spritefile/picture_reading.h"

namespace qor {

// Decodes a JPEG file's bytes with libjpeg-turbo, once check allows the size in its
// header: baseline or progressive, grey, YCbCr or CMYK, opaque. libjpeg's own memory
// stays within the decoding cap (a progressive picture keeps every coefficient), a
// progressive picture has at most kMostJpegScans scans, and a file that ends before
// its picture does is refused.
Result<RgbaPicture> decodeJpeg(std::string_view bytes, const SizeCheck& check);

// More scans than any encoder writes (libjpeg's progressive forms have about ten):
// each one costs a pass over every coefficient, so a few bytes of scan headers must not
// stand for minutes of work.
inline constexpr int kMostJpegScans = 100;

}  // namespace qor
