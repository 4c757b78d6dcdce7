#pragma once
#include <optional>
#include <string>

#include "spritefile/palette_mapping.h"
#include "spritefile/picture_reading.h"
#include "spritefile/rgba_picture.h"
#include "spritefile/sprite.h"

namespace qor {

// What the user asks of a picture's import; each unset value comes from the picture.
struct ImportChoices {
  Dither dither = Dither::None;
  bool fit = false;               // shrink a picture larger than a sprite
  std::optional<int> background;  // 0..255
  std::optional<std::string> xName, yName;
};

// The sprite of a picture.
struct PictureImport {
  Sprite sprite;
  bool transparentPixels = false;  // the picture has pixels less than half opaque
  int undrawnOpaque = 0;           // with transparentPixels: the opaque pixels in the background colour
};

// The size check of a picture to become a sprite: at most 60 x 42 pixels unless it is
// to be shrunk to fit. Given to the decoder, it refuses a larger picture from its header.
SizeCheck spriteSizeCheck(bool fit);

// The picture as a sprite: shrunk to fit when asked, its pixels mapped onto the
// palette, those less than half opaque in the background colour. The background and
// the names are the choices', else the picture's tag's, else x and y and: for a picture
// with pixels less than half opaque, a colour that no opaque pixel has and that stands
// out most from theirs, so that the transparent forms leave exactly those pixels
// undrawn; for any other, the most frequent colour (the lowest of equals). Or why the
// picture cannot be a sprite ("expected ...").
Result<PictureImport> spriteOfPicture(const RgbaPicture& picture, const ImportChoices& choices);

}  // namespace qor
