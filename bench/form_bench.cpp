// The bytes of each form of the sprite program and its longest line, for a blank, a
// typical and a worst-case 60 x 42 sprite and a typical 16 x 12 one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "spritefile/form_export.h"

namespace qor {
namespace {

// A drawn figure: a filled ellipse with an outline and two eyes on background 0.
Sprite typical(int width, int height) {
  Sprite s{width, height, "x", "y", 0, {}};
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, rx = width / 2.0 - 0.5, ry = height / 2.0 - 0.5;
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx) {
      const double d = (dx - cx) * (dx - cx) / (rx * rx) + (dy - cy) * (dy - cy) / (ry * ry);
      const bool eye = dy == height / 3 && (dx == width / 3 || dx == width - 1 - width / 3);
      s.pixels.push_back(static_cast<std::uint8_t>(d > 1 ? 0 : eye ? 40 : d > 0.7 ? 15 : 42));
    }
  return s;
}

// Every pixel a colour of three digits and none the same as the one before it.
Sprite worst(int lowest, const std::string& xName = "x", const std::string& yName = "y") {
  Sprite s{60, 42, xName, yName, 0, {}};
  std::mt19937 random(9);
  std::uniform_int_distribution<int> colour(lowest, 255);
  for (int i = 0; i < 60 * 42; ++i) {
    int c = colour(random);
    while (!s.pixels.empty() && c == s.pixels.back()) c = colour(random);
    s.pixels.push_back(static_cast<std::uint8_t>(c));
  }
  return s;
}

const char* const kSpriteNames[] = {
    "blank 60x42",           "typical 60x42", "random 256 colours 60x42",
    "colours 100-255 60x42", "typical 16x12", "colours 100-255 60x42, names of 40 characters"};

Sprite sprite(int which) {
  switch (which) {
    case 0: return {60, 42, "x", "y", 0, std::vector<std::uint8_t>(60 * 42, 0)};
    case 1: return typical(60, 42);
    case 2: return worst(0);
    case 3: return worst(100);
    case 4: return typical(16, 12);
    default: return worst(100, std::string(40, 'x'), std::string(40, 'y'));
  }
}

void BM_FormBytes(benchmark::State& state) {
  const SpriteForm form{static_cast<FormKind>(state.range(0) % 3), state.range(0) >= 3};
  const Sprite s = sprite(static_cast<int>(state.range(1)));
  std::vector<std::string> lines;
  for (auto _ : state) benchmark::DoNotOptimize(lines = formLines(s, form));
  size_t bytes = 0, longest = 0;
  for (const std::string& line : lines) {
    bytes += line.size() + 2;
    longest = std::max(longest, line.size());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["longest_line"] = static_cast<double>(longest);
  state.SetLabel(std::string(formName(form.kind)) + (form.transparent ? " transparent, " : ", ") +
                 kSpriteNames[state.range(1)] + ": " + std::to_string(bytes) + " bytes, longest line " +
                 std::to_string(longest));
}

BENCHMARK(BM_FormBytes)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qor
