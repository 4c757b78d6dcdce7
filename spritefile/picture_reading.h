#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "machine/result.h"
#include "spritefile/rgba_picture.h"

namespace qor {

enum class PictureFormat { None, Png, Gif, Bmp, Jpeg, Webp };

// The formats read, as refusals name them ("expected a PNG, ... or WebP picture").
inline constexpr std::string_view kPictureFormats = "PNG, GIF, BMP, JPEG or WebP";

// The picture format that a file's first bytes announce; None for anything else,
// sprite programs included.
PictureFormat pictureFormatOf(std::string_view start);

// The most memory a picture's pixels may take once decoded, as RGBA.
inline constexpr std::uint64_t kLargestDecoding = 64ull << 20;

// Whether a width x height picture may be decoded, or why not: no pixels, or more than
// kLargestDecoding.
Result<> decodable(std::uint64_t width, std::uint64_t height);

// Whether a picture of width x height is to be decoded, or why not. Every decoder asks
// it as soon as the file's header gives the size, before it decodes a pixel.
using SizeCheck = std::function<Result<>(std::uint64_t width, std::uint64_t height)>;

// The decoding cap first (decodable), then check, when given.
SizeCheck cappedCheck(const SizeCheck& check);

// Whether count colours (RGB triples, stride bytes apart) are the 256-colour mode's
// palette colours at the same indices, so that a picture's indices are its colours.
bool holdsPaletteIndices(const std::uint8_t* colours, int count, int stride);

}  // namespace qor
