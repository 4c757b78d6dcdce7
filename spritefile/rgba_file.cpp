#include "spritefile/rgba_file.h"

#include <cstdint>

#include "spritefile/file_bytes.h"

namespace qor {
namespace {

std::uint32_t little32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

PictureReading readRgbaFile(const std::string& path, const SizeCheck& check) {
  PictureReading reading;
  const Result<std::string> file = readWholeFile(path, kLargestDecoding + (1 << 20), "a decoded picture");
  if (!file.ok()) {
    reading.fault = "expected a " + std::string(kPictureFormats) + " picture that the browser can decode";
    return reading;
  }
  const std::string& bytes = file.value();
  const size_t head = kRgbaFileMagic.size() + 12;
  if (bytes.size() < head || !bytes.starts_with(kRgbaFileMagic)) {
    reading.fault = "expected a whole decoded picture";
    return reading;
  }
  const std::uint32_t width = little32(bytes, 8), height = little32(bytes, 12), tagSize = little32(bytes, 16);
  if (reading.fault = decodingRefusal(width, height); !reading.ok()) return reading;
  if (check && (reading.fault = check(width, height), !reading.ok())) return reading;
  if (bytes.size() != head + tagSize + static_cast<std::uint64_t>(width) * height * 4) {
    reading.fault = "expected a whole decoded picture";
    return reading;
  }
  RgbaPicture& picture = reading.picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.tag = bytes.substr(head, tagSize);
  picture.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(head + tagSize), bytes.end());
  return reading;
}

}  // namespace qor
