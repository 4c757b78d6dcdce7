#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

inline constexpr int kWidestSprite = 60, kTallestSprite = 42;

// A sprite as its BASIC program holds it: the size, the two position variables, the
// background colour and every pixel.
struct Sprite {
  int width = 1, height = 1;  // 1..60 x 1..42
  std::string xName = "x", yName = "y";
  int background = 0;
  std::vector<std::uint8_t> pixels;  // row by row, width x height colours

  int pixel(int dx, int dy) const { return pixels[static_cast<size_t>(dy * width + dx)]; }
  bool operator==(const Sprite&) const = default;
};

}  // namespace qor
