// What the page's share links need of the program: the sprite of a saved file in the
// rle form, the shortest form it writes, and whether a file from a link holds a sprite.
// The page calls these while the program waits.
#include <emscripten.h>

#include <fstream>
#include <string>

#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"
#include "startend/open_file.h"

extern "C" {

// Writes the sprite of the file at from to the file at to as an rle program; 0 when
// from holds no sprite or to cannot be written.
EMSCRIPTEN_KEEPALIVE int qor_write_share(const char* from, const char* to) {
  const qor::SpriteReading reading = qor::readSpriteFile(from);
  if (!reading.ok()) return 0;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << qor::formText(reading.sprite, {qor::FormKind::Rle, false});
  return out.good() ? 1 : 0;
}

// Why the file at path, to be opened as name, holds no sprite ("NAME:LINE: expected
// ..."), or "" when it holds one.
EMSCRIPTEN_KEEPALIVE const char* qor_sprite_refusal(const char* path, const char* name) {
  static std::string refusal;
  const qor::SpriteReading reading = qor::readSpriteFile(path);
  refusal = reading.ok() ? "" : qor::refusalOf(name, reading);
  return refusal.c_str();
}

}  // extern "C"
