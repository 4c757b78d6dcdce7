#pragma once
#include <string>

#include "editor/editor.h"

namespace qor {

// The lines of the exported BASIC program, without their CR LF.
inline constexpr const char* kModeLine = "SCREEN 13";
// Fills the sprite's rectangle with the background colour.
std::string backgroundLine(const RunParameters& params, int background);
// Sets the pixel at (dx, dy) of the sprite to colour.
std::string pixelLine(const RunParameters& params, int dx, int dy, int colour);

}  // namespace qor
