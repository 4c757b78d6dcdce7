/*
 * Turns RGBA pixels into palette indices by nearest colour in OKLab. paletteIndices first settles
 * which pixels are transparent, then either returns held or nearest indices at once or hands the
 * same vector to one of the two dithering passes. Those passes read the transparent marks in that
 * vector, so it must be marked before they run. They share nearestIndex and a table of the palette
 * in OKLab that is built on first use.
 */
#include "spritefile/palette_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qor {
namespace {

// The palette's colours in OKLab.
const std::array<Oklab, 256>& paletteOklab() {
  static const std::array<Oklab, 256> lab = [] {
    std::array<Oklab, 256> colours;
    for (int i = 0; i < 256; ++i) colours[i] = oklabOf(defaultPalette256()[i]);
    return colours;
  }();
  return lab;
}

bool opaque(const RgbaPicture& picture, size_t pixel) { return picture.rgba[pixel * 4 + 3] >= 128; }

Rgb rgbAt(const RgbaPicture& picture, size_t pixel) {
  const std::uint8_t* p = &picture.rgba[pixel * 4];
  return {p[0], p[1], p[2]};
}

// The threshold, 0..15, of each place of a 4 x 4 tile.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// How far the threshold moves a channel, in 8-bit sRGB steps: about the distance
// between neighbouring levels of the palette's hue blocks.
constexpr double kOrderedSpread = 32;

// Rounds before clamping, so a shift past either end saturates instead of wrapping: 250 moved by
// 15 gives 255, and 5 moved by -15 gives 0.
std::uint8_t shifted(std::uint8_t channel, double by) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(channel + by), 0L, 255L));
}

void mapOrdered(const RgbaPicture& picture, std::vector<int>& out) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t pixel = static_cast<size_t>(y) * picture.width + x;
      if (out[pixel] == kTransparent) continue;
      // The half step centres the sixteen thresholds on zero, so the dither does not brighten or
      // darken on the whole. Threshold 0 gives (0.5 / 16 - 0.5) * 32 = -15 and threshold 15 gives
      // +15.
      const double by = ((kBayer[y % 4][x % 4] + 0.5) / 16 - 0.5) * kOrderedSpread;
      const Rgb c = rgbAt(picture, pixel);
      out[pixel] = nearestIndex(oklabOf({shifted(c.r, by), shifted(c.g, by), shifted(c.b, by)}));
    }
}

void addError(Oklab& to, const Oklab& error, double weight) {
  to.L += error.L * weight;
  to.a += error.a * weight;
  to.b += error.b * weight;
}

void mapDiffused(const RgbaPicture& picture, std::vector<int>& out) {
  const int w = picture.width;
  // The error each pixel of this row and the next has received, with a place to spare
  // on either side.
  std::vector<Oklab> row(static_cast<size_t>(w) + 2), next(static_cast<size_t>(w) + 2);
  for (int y = 0; y < picture.height; ++y) {
    // Even rows run left to right and odd rows right to left; step points at the pixel handled
    // next, which mirrors the error weights along with the direction.
    const bool rightward = y % 2 == 0;
    const int step = rightward ? 1 : -1;
    for (int i = 0; i < w; ++i) {
      const int x = rightward ? i : w - 1 - i;
      const size_t pixel = static_cast<size_t>(y) * w + x;
      // A transparent pixel takes no colour and passes nothing on, so error that its neighbours
      // sent to it is dropped.
      if (out[pixel] == kTransparent) continue;
      Oklab wanted = oklabOf(rgbAt(picture, pixel));
      // Column x lives at x + 1 in both buffers. The spare places at 0 and w + 1 catch error
      // pushed past an edge, so the weights below need no bounds checks.
      addError(wanted, row[x + 1], 1);
      const int index = nearestIndex(wanted);
      out[pixel] = index;
      const Oklab& got = paletteOklab()[index];
      const Oklab error{wanted.L - got.L, wanted.a - got.a, wanted.b - got.b};
      // The four weights add up to 16 / 16. Only the first stays in this row, and it goes to a
      // pixel not yet mapped.
      addError(row[x + 1 + step], error, 7.0 / 16);
      addError(next[x + 1 - step], error, 3.0 / 16);
      addError(next[x + 1], error, 5.0 / 16);
      addError(next[x + 1 + step], error, 1.0 / 16);
    }
    row.swap(next);
    // After the swap next holds the finished row's error, which must be cleared or it would be
    // added again two rows down.
    std::fill(next.begin(), next.end(), Oklab{});
  }
}

}  // namespace

int nearestIndex(const Oklab& colour) {
  const std::array<Oklab, 256>& palette = paletteOklab();
  int best = 0;
  double bestDistance = distance2(colour, palette[0]);
  for (int i = 1; i < 256; ++i) {
    const double d = distance2(colour, palette[i]);
    // The strict comparison keeps the lower index when two palette entries are equally near.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::vector<int> paletteIndices(const RgbaPicture& picture, Dither dither) {
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  std::vector<int> out(count, kTransparent);
  // Held indices count only when there is one for each pixel; they also switch dithering off,
  // since their colours are already the palette's.
  const bool held = picture.indices.size() == count;
  const bool plain = held || dither == Dither::None;
  for (size_t pixel = 0; pixel < count; ++pixel) {
    if (!opaque(picture, pixel)) continue;
    // The 0 is just a mark for "opaque" that the dithering pass overwrites.
    out[pixel] = held ? picture.indices[pixel] : plain ? nearestIndex(oklabOf(rgbAt(picture, pixel))) : 0;
  }
  if (plain) return out;
  if (dither == Dither::Ordered)
    mapOrdered(picture, out);
  else
    mapDiffused(picture, out);
  return out;
}

}  // namespace qor
