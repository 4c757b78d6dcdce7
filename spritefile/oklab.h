#pragma once
#include <array>
#include <cstdint>

#include "machine/palette.h"

namespace qor {

// A colour in the OKLab space: lightness L and the two opponent axes a and b.
struct Oklab {
  double L = 0, a = 0, b = 0;
};

// An 8-bit sRGB channel in linear light, 0..1.
double linearOf(std::uint8_t channel);
// A linear-light channel back as 8-bit sRGB, rounded and clamped.
std::uint8_t srgbOf(double linear);

Oklab oklabOfLinear(double r, double g, double b);
Oklab oklabOf(Rgb colour);

// The squared Euclidean distance of two colours in OKLab.
inline double distance2(const Oklab& p, const Oklab& q) {
  const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return dL * dL + da * da + db * db;
}

}  // namespace qor
