#include "spritefile/picture_file.h"

#include "spritefile/file_bytes.h"
#include "spritefile/bmp_decoder.h"
#include "spritefile/gif_decoder.h"
#include "spritefile/png_decoder.h"

namespace qor {
namespace {

// A compressed picture is smaller than its pixels; one this large would decode past
// the limit.
constexpr std::uint64_t kLargestPictureFile = kLargestDecoding;

}  // namespace

PictureReading readPicture(std::string_view bytes) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png: return decodePng(bytes);
    case PictureFormat::Gif: return decodeGif(bytes);
    case PictureFormat::Bmp: return decodeBmp(bytes);
    case PictureFormat::None: break;
  }
  PictureReading reading;
  reading.fault = "expected a PNG, GIF or BMP picture";
  return reading;
}

PictureReading readPictureFile(const std::string& path) {
  std::string bytes;
  PictureReading reading;
  reading.fault = readWholeFile(path, kLargestPictureFile, "a picture", bytes);
  return reading.ok() ? readPicture(bytes) : reading;
}

}  // namespace qor
