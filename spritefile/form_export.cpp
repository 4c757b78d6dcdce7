/*
 * Picks the line builder that matches a sprite's form; formText joins the chosen lines through
 * fileText.
 */
#include "spritefile/form_export.h"

#include "spritefile/basic_export.h"
#include "spritefile/loop_export.h"

namespace qor {

std::string keptBackgroundLine(const Sprite& sprite) { return "IF 0 THEN " + backgroundLine(sprite); }

std::vector<std::string> formLines(const Sprite& sprite, SpriteForm form) {
  switch (form.kind) {
    case FormKind::Data: return dataProgramLines(sprite, form.transparent);
    case FormKind::Rle: return rleProgramLines(sprite, form.transparent);
    // Pset leaves the switch: its transparent form is put together below, the line that keeps the
    // size first, then the pixel lines.
    case FormKind::Pset: break;
  }
  if (!form.transparent) return programLines(sprite);
  std::vector<std::string> lines{keptBackgroundLine(sprite)};
  appendPixelLines(lines, sprite);
  return lines;
}

std::string formText(const Sprite& sprite, SpriteForm form) { return fileText(formLines(sprite, form)); }

}  // namespace qor
