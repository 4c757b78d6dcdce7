// Fuzzes the sprite reader with any text: it never crashes, every refusal says what was
// expected, and a sprite it accepts is what its saved program reads back as, which in
// turn saves as the very same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "spritefile/basic_export.h"
#include "spritefile/sprite_reader.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

bool wellFormed(const qor::Sprite& s) {
  return s.width >= 1 && s.width <= 60 && s.height >= 1 && s.height <= 42 && s.background >= 0 && s.background <= 255 &&
         s.pixels.size() == static_cast<size_t>(s.width * s.height) && !s.xName.empty() && !s.yName.empty() &&
         s.xName.size() <= 255 && s.yName.size() <= 255;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qor::Result<qor::SpriteReading> reading = qor::readSprite(text);
  if (!reading.ok()) {
    if (reading.failure().line < 0 || !reading.reason().starts_with("expected ")) fail("refusal", reading.reason());
    return 0;
  }
  if (!wellFormed(reading.value().sprite)) fail("accepted a sprite out of range", text);
  const std::string saved = qor::programText(reading.value().sprite);
  const qor::Result<qor::SpriteReading> again = qor::readSprite(saved);
  if (!again.ok()) fail("its saved program is refused", again.reason());
  if (!(again.value().sprite == reading.value().sprite)) fail("its saved program reads as another sprite", saved);
  if (qor::programText(again.value().sprite) != saved) fail("saved twice it differs", saved);
  return 0;
}
