#pragma once
#include <string>

#include "editor/editor.h"
#include "spritefile/sprite_reader.h"

namespace qor {

// Makes ready a run that opens file: an existing file is read into the run's size,
// names, form, BackgroundColour, StartSprite and OutputFileName; for a name with no file
// behind it the dialog runs with it as the default file name. Returns "" or the
// refusal, "FILE:LINE: expected ...".
std::string prepareRun(const std::string& file, Run& run);

// The refusal of a sprite file that cannot be read: "FILE:LINE: expected ...".
std::string refusalOf(const std::string& file, const SpriteReading& reading);

}  // namespace qor
