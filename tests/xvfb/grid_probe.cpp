// qor_grid_probe: finds the editor's CellGrid in a capture of the window by its grid
// lines, the grey runs equally spaced along a row and down a column.
//
//   qor_grid_probe CAPTURE.ppm
//
// Prints "PITCHX PITCHY LINEX LINEY X0 Y0": the window pixels from one grid line to
// the next across and down (the line included), the lines' width and height, and the
// top-left window pixel of the inside of the grid's first cell. The row and the column
// with the longest such run of lines are taken. Exit status 1 when no grid of at least
// four lines shows, 2 when the capture cannot be read.
#include <cstdio>
#include <exception>
#include <vector>

#include "tests/xvfb/capture_compare.h"

namespace {

using qor::Picture;
using qor::Rgb;

constexpr Rgb kGridGrey{170, 170, 170};
constexpr int kFewestLines = 4;

struct Run {
  int start = 0, length = 0;
};

// The grey runs along a line of n pixels, pixel k at(k).
template <class At>
std::vector<Run> greyRuns(int n, At at) {
  std::vector<Run> runs;
  for (int k = 0; k < n; ++k) {
    if (!(at(k) == kGridGrey)) continue;
    if (!runs.empty() && runs.back().start + runs.back().length == k)
      ++runs.back().length;
    else
      runs.push_back({k, 1});
  }
  return runs;
}

// The longest chain of runs of one length at one spacing: lines of the grid.
struct Chain {
  int count = 0, pitch = 0, width = 0, firstLine = 0;
};
Chain longestChain(const std::vector<Run>& runs) {
  Chain best;
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    const int pitch = runs[i + 1].start - runs[i].start, width = runs[i].length;
    size_t j = i + 1;
    while (j < runs.size() && runs[j].start - runs[j - 1].start == pitch && runs[j].length == width) ++j;
    const int count = static_cast<int>(j - i);
    if (count > best.count) best = {count, pitch, width, runs[i].start};
  }
  return best;
}

template <class At>
Chain bestOver(int lines, int n, At at) {
  Chain best;
  for (int line = 0; line < lines; ++line) {
    const Chain chain = longestChain(greyRuns(n, [&](int k) { return at(line, k); }));
    if (chain.count > best.count) best = chain;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qor_grid_probe CAPTURE.ppm\n");
    return 2;
  }
  Picture capture;
  try {
    capture = qor::scenario::readPpm(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qor_grid_probe: %s\n", error.what());
    return 2;
  }
  const auto pixel = [&](int x, int y) { return capture.pixels[static_cast<size_t>(y * capture.width + x)]; };
  const Chain across = bestOver(capture.height, capture.width, [&](int y, int x) { return pixel(x, y); });
  const Chain down = bestOver(capture.width, capture.height, [&](int x, int y) { return pixel(x, y); });
  if (across.count < kFewestLines || down.count < kFewestLines) {
    std::fprintf(stderr, "qor_grid_probe: no grid shows in %s\n", argv[1]);
    return 1;
  }
  // The chain begins at the second line: the first is part of the GridFrame's run.
  std::printf("%d %d %d %d %d %d\n", across.pitch, down.pitch, across.width, down.width,
              across.firstLine - across.pitch + across.width, down.firstLine - down.pitch + down.width);
  return 0;
}
