#pragma once
#include <string>
#include <vector>

#include "spritefile/sprite.h"

namespace qor {

// The lines of the exported BASIC program, without their CR LF.
inline constexpr const char* kModeLine = "SCREEN 13";
// Fills the sprite's rectangle with its background colour.
std::string backgroundLine(const Sprite& sprite);
// Sets the pixel at (dx, dy) of the sprite to colour.
std::string pixelLine(const Sprite& sprite, int dx, int dy, int colour);

// The whole program in its order: the mode line, the background line, then a pixel
// line for each pixel that differs from the background, rows top to bottom and each
// row left to right.
std::vector<std::string> programLines(const Sprite& sprite);
// The pixel lines alone, put after lines.
void appendPixelLines(std::vector<std::string>& lines, const Sprite& sprite);
// The same as the text of the file, every line ended by CR LF.
std::string programText(const Sprite& sprite);
// Lines as the text of a file, every line ended by CR LF.
std::string fileText(const std::vector<std::string>& lines);

}  // namespace qor
