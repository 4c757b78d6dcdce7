/*
 * Decodes a picture held in memory or in a file into pixels. The leading bytes, not the file's
 * name, pick the decoder, which is given the caller's size check with the decoding cap put in
 * front of it. Reading from a path adds a size-limited read before the same steps and passes its
 * failure on.
 */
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

Result<RgbaPicture> readPicture(std::string_view bytes, const SizeCheck& check) {
  // cappedCheck accepts an empty check, so the default argument still leaves the cap in force.
  const SizeCheck both = cappedCheck(check);
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png: return decodePng(bytes, both);
    case PictureFormat::Gif: return decodeGif(bytes, both);
    case PictureFormat::Bmp: return decodeBmp(bytes, both);
    case PictureFormat::Jpeg: return decodeJpeg(bytes, both);
    case PictureFormat::Webp: return decodeWebp(bytes, both);
    case PictureFormat::None: break;
  }
  return Failure{"expected a " + std::string(kPictureFormats) + " picture"};
}

Result<RgbaPicture> readPictureFile(const std::string& path, const SizeCheck& check) {
  const Result<std::string> bytes = readWholeFile(path, kLargestPictureFile, "a picture");
  if (!bytes.ok()) return bytes.failure();
  return readPicture(bytes.value(), check);
}

}  // namespace qor
