#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

// A decoded picture, whatever decoded it: 8-bit RGBA, row by row.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4 bytes
  // The colour index of every pixel, when the file's palette holds the 256-colour
  // mode's colours at their indices (as a PNG that qor wrote): kept as they are.
  // Empty otherwise.
  std::vector<std::uint8_t> indices;
  std::string tag;  // the text of the file's QOR tag (background and names), or ""
};

}  // namespace qor
