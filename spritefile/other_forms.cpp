/*
 * Offers a saved sprite program in the other ways it can be written. The bytes are parsed once,
 * then the sprite is rendered in each pairing of kind and transparency, and a result equal to the
 * input is dropped.
 */
#include "spritefile/other_forms.h"

#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"

namespace qor {

std::vector<OtherForm> otherForms(const std::string& fileName, std::string_view bytes) {
  const Result<SpriteReading> reading = readSprite(bytes);
  if (!reading.ok()) return {};
  const size_t dot = fileName.rfind('.');
  // A dot in first place does not start an extension: ".cat" keeps its whole name and gives
  // ".cat-data.bas", just as "cat" gives "cat-data.bas".
  const std::string stem = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  const std::string extension = stem.size() == fileName.size() ? ".bas" : fileName.substr(stem.size());
  std::vector<OtherForm> forms;
  for (const bool transparent : {false, true})
    for (const FormKind kind : {FormKind::Pset, FormKind::Data, FormKind::Rle}) {
      std::string text = formText(reading.value().sprite, {kind, transparent});
      if (text == bytes) continue;  // the file as it stands
      const std::string label = std::string(formName(kind)) + (transparent ? " transparent" : "");
      const std::string suffix = "-" + std::string(formName(kind)) + (transparent ? "-transparent" : "");
      forms.push_back({label, stem + suffix + extension, std::move(text)});
    }
  return forms;
}

}  // namespace qor
