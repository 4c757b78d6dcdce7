#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/palette.h"
#include "machine/render.h"
#include "machine/result.h"

namespace qor {

// Writes the picture as an 8-bit RGB PNG, or says why it was not written.
Result<> writePng(const Picture& picture, const std::string& path);

// A text chunk: its keyword (none when empty) and its text.
struct PngText {
  std::string keyword, text;
};

// Writes width x height colour indices (row by row) as an 8-bit indexed PNG whose
// palette is the given 256 colours, with the text chunk, or says why it was not written.
Result<> writeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                         const std::array<Rgb, 256>& palette, const PngText& text, const std::string& path);

}  // namespace qor
