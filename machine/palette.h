#pragma once
#include <array>
#include <cstdint>

namespace qor {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The display adapter's default 256-colour palette: 16 standard colours, 16 greys,
// nine blocks of 24 hues, then eight blacks.
const std::array<Rgb, 256>& defaultPalette256();

// The 16 standard colours of the text mode and the 640 x 200 mode.
const std::array<Rgb, 16>& standardPalette16();

}  // namespace qor
