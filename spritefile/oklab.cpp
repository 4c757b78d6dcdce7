// sRGB to OKLab, after Björn Ottosson's definition of the space.
#include "spritefile/oklab.h"

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

// Works out the sRGB decoding curve once for each 8-bit value, which spares linearOf a std::pow
// per call. Entry 0 is 0, entry 128 about 0.216 and entry 255 is 1.
std::array<double, 256> linearTable() {
  std::array<double, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const double c = i / 255.0;
    table[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return table;
}

}  // namespace

double linearOf(std::uint8_t channel) {
  static const std::array<double, 256> kLinear = linearTable();
  return kLinear[channel];
}

std::uint8_t srgbOf(double linear) {
  // Clamping first keeps the rounded result within 0..255, so the cast cannot wrap. Linear 0.5
  // becomes about 0.735 here and 188 on return.
  const double c = std::clamp(linear, 0.0, 1.0);
  const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(s * 255));
}

Oklab oklabOfLinear(double r, double g, double b) {
  // The weights of each row add up to 1, so a grey has equal l, m and s and ends with a and b at
  // almost 0.
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Oklab oklabOf(Rgb colour) { return oklabOfLinear(linearOf(colour.r), linearOf(colour.g), linearOf(colour.b)); }

}  // namespace qor
