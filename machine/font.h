#pragma once
#include <array>
#include <cstdint>
namespace qor::font {
// 8 x 16 glyphs in code page 866 order for the text mode; one byte a row, top row first, bit 7 the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 16>, 256> kText8x16;
// 8 x 8 glyphs for ASCII 0..127 for the graphics modes; same bit order.
extern const std::array<std::array<std::uint8_t, 8>, 128> kGraphics8x8;
}  // namespace qor::font
