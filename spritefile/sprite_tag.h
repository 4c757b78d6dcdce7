#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "spritefile/sprite.h"

namespace qor {

// The keyword of the text chunk in which a PNG of a sprite keeps what its pixels do
// not tell: the background colour and the names of the position variables.
inline constexpr const char* kSpriteTagKeyword = "QOR";

// "background=N;x=NAME;y=NAME". In the names, "%", ";" and control bytes are written
// as %XX (two hex digits), so that any name reads back as it was.
std::string spriteTag(const Sprite& sprite);

// What a tag holds.
struct SpriteTag {
  int background = 0;
  std::string xName, yName;
};
// The tag's values; nothing for text that is not a tag as spriteTag writes it.
std::optional<SpriteTag> readSpriteTag(std::string_view text);

}  // namespace qor
