// Fuzzes the picture reader with any bytes: it never crashes, every refusal says what
// was expected, a picture it accepts has all its pixels within the decoding limit, and
// the sprite made of it (shrunk to fit) saves as a program that reads back as it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "spritefile/basic_export.h"
#include "spritefile/picture_file.h"
#include "spritefile/picture_import.h"
#include "spritefile/sprite_reader.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const qor::Result<qor::RgbaPicture> reading =
      qor::readPicture(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reading.ok()) {
    if (!reading.reason().starts_with("expected ") || reading.reason().find('\n') != std::string::npos)
      fail("refusal", reading.reason());
    return 0;
  }
  const qor::RgbaPicture& picture = reading.value();
  const std::uint64_t pixels = static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
  if (picture.width < 1 || picture.height < 1 || pixels * 4 > qor::kLargestDecoding)
    fail("size", std::to_string(pixels));
  if (picture.rgba.size() != pixels * 4) fail("pixels", std::to_string(picture.rgba.size()));
  if (!picture.indices.empty() && picture.indices.size() != pixels)
    fail("indices", std::to_string(picture.indices.size()));
  qor::ImportChoices choices;
  choices.fit = true;
  choices.dither = size % 3 == 0 ? qor::Dither::None : size % 3 == 1 ? qor::Dither::Ordered : qor::Dither::Diffusion;
  const qor::Result<qor::PictureImport> import = qor::spriteOfPicture(picture, choices);
  if (!import.ok()) {
    if (!import.reason().starts_with("expected ")) fail("import refusal", import.reason());
    return 0;
  }
  const qor::Sprite& sprite = import.value().sprite;
  if (sprite.width < 1 || sprite.width > 60 || sprite.height < 1 || sprite.height > 42 ||
      sprite.pixels.size() != static_cast<size_t>(sprite.width * sprite.height))
    fail("sprite out of range", std::to_string(sprite.width) + " x " + std::to_string(sprite.height));
  const qor::Result<qor::SpriteReading> again = qor::readSprite(qor::programText(sprite));
  if (!again.ok() || !(again.value().sprite == sprite)) fail("its program reads as another sprite", again.reason());
  return 0;
}
