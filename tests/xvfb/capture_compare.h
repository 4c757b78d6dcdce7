#pragma once
#include <string>
#include <vector>

#include "platform/render.h"

namespace qor::scenario {

// The window's drawing area at its default size: the picture fills it at 4:3.
inline constexpr int kWindowWidth = 960, kWindowHeight = 720;

// Binary PPM (P6, 8 bits a channel). readPpm throws std::runtime_error on a file it
// cannot read.
void writePpm(const Picture& picture, const std::string& path);
Picture readPpm(const std::string& path);

// Where a native pixel of the picture is sampled in the capture: the centre of the
// rectangle the window shows it in.
inline int sampleX(int x, int nativeWidth) { return (2 * x + 1) * kWindowWidth / (2 * nativeWidth); }
inline int sampleY(int y, int nativeHeight) { return (2 * y + 1) * kWindowHeight / (2 * nativeHeight); }

struct Mismatch {
  int x = 0, y = 0;  // native pixel
  Rgb shown{}, expected{};
};

// Every native pixel of expected whose sample in the capture differs from it. The
// capture must be the window's drawing area at its default size.
std::vector<Mismatch> compare(const Picture& capture, const Picture& expected);

}  // namespace qor::scenario
