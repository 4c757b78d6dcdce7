/*
 * Tests a decoded picture's head, size and total length before it copies the tag and pixels out.
 * The 20-byte head comes first because little32 reads without a bounds check of its own.
 */
#include "spritefile/rgba_file.h"

#include <cstdint>

#include "spritefile/file_bytes.h"

namespace qor {
namespace {

std::uint32_t little32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  // Goes from the last byte down, so the bytes 2C 01 00 00 give 0x12C = 300.
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

Result<RgbaPicture> readRgbaFile(const std::string& path, const SizeCheck& check) {
  const Result<std::string> file = readWholeFile(path, kLargestDecoding + (1 << 20), "a decoded picture");
  if (!file.ok()) return Failure{"expected a " + std::string(kPictureFormats) + " picture that the browser can decode"};
  const std::string& bytes = file.value();
  const size_t head = kRgbaFileMagic.size() + 12;
  if (bytes.size() < head || !bytes.starts_with(kRgbaFileMagic)) return Failure{"expected a whole decoded picture"};
  const std::uint32_t width = little32(bytes, 8), height = little32(bytes, 12), tagSize = little32(bytes, 16);
  if (Result<> allowed = cappedCheck(check)(width, height); !allowed.ok()) return allowed.failure();
  // The length must match exactly: 2 x 1 pixels with a 3-byte tag take 20 + 3 + 8 = 31 bytes.
  if (bytes.size() != head + tagSize + static_cast<std::uint64_t>(width) * height * 4)
    return Failure{"expected a whole decoded picture"};
  RgbaPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.tag = bytes.substr(head, tagSize);
  picture.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(head + tagSize), bytes.end());
  return picture;
}

}  // namespace qor
