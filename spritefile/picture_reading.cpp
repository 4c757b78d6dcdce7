/*
 * Holds the checks made around picture decoding: telling the format from the leading bytes,
 * limiting the size, and recognising the default palette. A caller's size check is wrapped so that
 * the cap is asked first and the check sees only sizes that passed it. The palette test tells a
 * decoder whether a picture's indices can be kept as they are.
 */
#include "spritefile/picture_reading.h"

#include "machine/palette.h"

namespace qor {
namespace {

std::uint32_t littleEndian32(std::string_view bytes, size_t at) {
  // The top byte is made unsigned before its shift, as 128 << 24 does not fit a 32-bit int. The
  // bytes 28 00 00 00 in hexadecimal give 40.
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

}  // namespace

PictureFormat pictureFormatOf(std::string_view start) {
  if (start.starts_with("\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
  if (start.starts_with("GIF87a") || start.starts_with("GIF89a")) return PictureFormat::Gif;
  if (start.starts_with("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (start.starts_with("RIFF") && start.size() >= 12 && start.substr(8, 4) == "WEBP") return PictureFormat::Webp;
  // "BM", then a header size that one of the bitmap header versions has.
  if (start.starts_with("BM") && start.size() >= 18) {
    switch (littleEndian32(start, 14)) {
      case 12:
      case 16:
      case 40:
      case 52:
      case 56:
      case 64:
      case 108:
      case 124: return PictureFormat::Bmp;
      default: break;
    }
  }
  return PictureFormat::None;
}

Result<> decodable(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return Failure{"expected a picture of at least one pixel"};
  const std::uint64_t bytes = width * height * 4;
  // The product may wrap for huge sides, so each side is checked too: with both at most 2^26 it is
  // at most 2^54 and exact. 4096 x 4096 takes exactly 64 MiB and passes.
  if (width > kLargestDecoding || height > kLargestDecoding || bytes > kLargestDecoding)
    return Failure{"expected a picture that decodes into at most " + std::to_string(kLargestDecoding >> 20) +
                   " MiB, not " + std::to_string(width) + " x " + std::to_string(height) + " pixels"};
  return {};
}

SizeCheck cappedCheck(const SizeCheck& check) {
  // Copies check, so the result may outlive the caller's argument.
  return [check](std::uint64_t width, std::uint64_t height) {
    Result<> allowed = decodable(width, height);
    return allowed.ok() && check ? check(width, height) : allowed;
  };
}

bool holdsPaletteIndices(const std::uint8_t* colours, int count, int stride) {
  // A shorter palette passes too, when it matches the first count entries of the default one.
  if (count < 1 || count > 256) return false;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* c = colours + static_cast<size_t>(i) * stride;
    if (!(Rgb{c[0], c[1], c[2]} == defaultPalette256()[i])) return false;
  }
  return true;
}

}  // namespace qor
