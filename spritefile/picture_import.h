#pragma once
#include <optional>
#include <string>

#include "spritefile/palette_mapping.h"
#include "spritefile/rgba_picture.h"
#include "spritefile/sprite.h"

namespace qor {

// What the user asks of a picture's import; each unset value comes from the picture.
struct ImportChoices {
  Dither dither = Dither::None;
  bool fit = false;                   // shrink a picture larger than a sprite
  std::optional<int> background;      // 0..255
  std::optional<std::string> xName, yName;
};

// The sprite of a picture, or why it cannot be one ("expected ...").
struct PictureImport {
  Sprite sprite;
  std::string fault;
  bool ok() const { return fault.empty(); }
};

// The picture as a sprite: shrunk to fit when asked, its pixels mapped onto the
// palette, those less than half opaque in the background colour. The background and
// the names are the choices', else the picture's tag's, else the most frequent colour
// (the lowest of equals) and x and y.
PictureImport spriteOfPicture(const RgbaPicture& picture, const ImportChoices& choices);

}  // namespace qor
