// What the page's share links need of the program: the sprite of a saved file in the
// rle form, the shortest form it writes. The page calls this while the program waits.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "machine/printable_name.h"
#include "machine/whole_file.h"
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
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  bool written = out >= 0 && qor::writeAll(out, text) == 0;
  if (out >= 0 && close(out) != 0) written = false;
  refusal = written ? "" : qor::printableName(to) + ": cannot be written";
  return refusal.c_str();
}

}  // extern "C"
