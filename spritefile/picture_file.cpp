#include "spritefile/picture_file.h"

#include "spritefile/bmp_decoder.h"
#include "spritefile/file_bytes.h"
#include "spritefile/gif_decoder.h"
#include "spritefile/jpeg_decoder.h"
#include "spritefile/png_decoder.h"
#include "spritefile/webp_decoder.h"

namespace qor {
namespace {

// A compressed picture is smaller than its pixels; one this large would decode past
// the limit.
constexpr std::uint64_t kLargestPictureFile = kLargestDecoding;

}  // namespace

PictureReading readPicture(std::string_view bytes, const SizeCheck& check) {
  // The decoding cap first, then the caller's own limits.
  const SizeCheck both = [&check](std::uint64_t width, std::uint64_t height) {
    std::string refusal = decodingRefusal(width, height);
    return refusal.empty() && check ? check(width, height) : refusal;
  };
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png: return decodePng(bytes, both);
    case PictureFormat::Gif: return decodeGif(bytes, both);
    case PictureFormat::Bmp: return decodeBmp(bytes, both);
    case PictureFormat::Jpeg: return decodeJpeg(bytes, both);
    case PictureFormat::Webp: return decodeWebp(bytes, both);
    case PictureFormat::None: break;
  }
  PictureReading reading;
  reading.fault = "expected a " + std::string(kPictureFormats) + " picture";
  return reading;
}

PictureReading readPictureFile(const std::string& path, const SizeCheck& check) {
  const Result<std::string> bytes = readWholeFile(path, kLargestPictureFile, "a picture");
  if (bytes.ok()) return readPicture(bytes.value(), check);
  PictureReading reading;
  reading.fault = bytes.reason();
  return reading;
}

}  // namespace qor
