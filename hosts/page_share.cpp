// What the page's share links need of the program: the sprite of a saved file in the
// rle form, the shortest form it writes. The page calls this while the program waits.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "machine/printable_name.h"
#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"
#include "startend/open_file.h"

extern "C" {

// Writes the sprite of the file at from to the file at to as an rle program: "" when
// written, otherwise why not, as the program words it for the file.
EMSCRIPTEN_KEEPALIVE const char* qor_write_share(const char* from, const char* to) {
  static std::string refusal;
  const qor::Result<qor::SpriteReading> reading = qor::readSpriteFile(from);
  if (!reading.ok()) {
    refusal = qor::refusalOf(from, reading.failure());
    return refusal.c_str();
  }
  const std::string text = qor::formText(reading.value().sprite, {qor::FormKind::Rle, false});
  std::FILE* out = std::fopen(to, "wb");
  bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out && std::fclose(out) != 0) written = false;
  refusal = written ? "" : qor::printableName(to) + ": cannot be written";
  return refusal.c_str();
}

}  // extern "C"
