#pragma once
#include <string>
#include <vector>

#include "spritefile/sprite.h"
#include "spritefile/sprite_form.h"

namespace qor {

// The program of the sprite in a form, without its CR LFs. The transparent pset form
// is the pixel lines after one line that never runs and keeps the size, the names and
// the background colour for the reader: "IF 0 THEN " and the background line.
std::vector<std::string> formLines(const Sprite& sprite, SpriteForm form);
// The same as the text of the file, every line ended by CR LF.
std::string formText(const Sprite& sprite, SpriteForm form);

// The line that opens the transparent pset form.
std::string keptBackgroundLine(const Sprite& sprite);

}  // namespace qor
