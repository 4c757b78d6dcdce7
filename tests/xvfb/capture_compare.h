#pragma once
#include <string>
#include <vector>

#include "machine/render.h"

namespace qor::scenario {

// Binary PPM (P6, 8 bits a channel). readPpm throws std::runtime_error on a file it
// cannot read.
void writePpm(const Picture& picture, const std::string& path);
Picture readPpm(const std::string& path);

struct Mismatch {
  int windowX = 0, windowY = 0;
  int x = -1, y = -1;  // the native pixel shown there; -1 in the black bars
  Rgb shown{}, expected{};
};

// Every pixel of the capture (the window's drawing area, at any size) that differs
// from the expected picture as the window shows it: scaled nearest-neighbour into the
// 4:3 letterbox, black around it.
std::vector<Mismatch> compare(const Picture& capture, const Picture& expected);

}  // namespace qor::scenario
