#include "machine/palette.h"

namespace qor {
namespace {

// The adapter's colour registers hold 6-bit values; scale them to 8 bits.
constexpr std::uint8_t scale6(int v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

constexpr Rgb rgb6(int r, int g, int b) { return {scale6(r), scale6(g), scale6(b)}; }

constexpr std::array<Rgb, 16> kStandard = {
    rgb6(0x00, 0x00, 0x00), rgb6(0x00, 0x00, 0x2A), rgb6(0x00, 0x2A, 0x00), rgb6(0x00, 0x2A, 0x2A),
    rgb6(0x2A, 0x00, 0x00), rgb6(0x2A, 0x00, 0x2A), rgb6(0x2A, 0x15, 0x00), rgb6(0x2A, 0x2A, 0x2A),
    rgb6(0x15, 0x15, 0x15), rgb6(0x15, 0x15, 0x3F), rgb6(0x15, 0x3F, 0x15), rgb6(0x15, 0x3F, 0x3F),
    rgb6(0x3F, 0x15, 0x15), rgb6(0x3F, 0x15, 0x3F), rgb6(0x3F, 0x3F, 0x15), rgb6(0x3F, 0x3F, 0x3F),
};

constexpr std::array<int, 16> kGreys = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                        0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Each hue block walks the colour wheel from blue through red, yellow, green and
// cyan back towards blue, using five levels from the block's minimum to its maximum.
constexpr std::array<std::array<int, 5>, 9> kHueLevels = {{
    {0x00, 0x10, 0x1F, 0x2F, 0x3F},
    {0x1F, 0x27, 0x2F, 0x37, 0x3F},
    {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C},
    {0x0E, 0x11, 0x15, 0x18, 0x1C},
    {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10},
    {0x08, 0x0A, 0x0C, 0x0E, 0x10},
    {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
}};

// Level index (0..4) of red, green and blue for each of the 24 hues.
constexpr std::array<std::array<int, 3>, 24> kHueSteps = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

constexpr std::array<Rgb, 256> buildPalette256() {
  std::array<Rgb, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = kStandard[i];
  for (int i = 0; i < 16; ++i) p[16 + i] = rgb6(kGreys[i], kGreys[i], kGreys[i]);
  for (int block = 0; block < 9; ++block) {
    for (int hue = 0; hue < 24; ++hue) {
      const auto& lv = kHueLevels[block];
      const auto& st = kHueSteps[hue];
      p[32 + 24 * block + hue] = rgb6(lv[st[0]], lv[st[1]], lv[st[2]]);
    }
  }
  for (int i = 248; i < 256; ++i) p[i] = rgb6(0, 0, 0);
  return p;
}

constexpr std::array<Rgb, 256> kPalette256 = buildPalette256();

}  // namespace

const std::array<Rgb, 256>& defaultPalette256() { return kPalette256; }
const std::array<Rgb, 16>& standardPalette16() { return kStandard; }

}  // namespace qor
