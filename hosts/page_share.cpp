// What the page's share links need of the program: the sprite of a saved file in the
// rle form, the shortest form it writes. The page calls this while the program waits.
#include <emscripten.h>

#include <fstream>
#include <string>

#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"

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

}  // extern "C"
