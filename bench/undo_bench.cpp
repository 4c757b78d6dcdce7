// The undo history on a 60 x 42 sprite: the memory a change costs, over 100,000
// changes made by the editor's own commands, and the time of an undo of a fill all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "editor/painting.h"
#include "editor/rectangle.h"
#include "editor/screen_layout.h"
#include "editor/undo.h"
#include "testing/headless_backend.h"

namespace qor {
namespace {

constexpr int kChanges = 100000;

struct SpriteEditor {
  HeadlessBackend backend;
  Machine machine{backend};
  Run run;
  Editor editor{machine, run};

  SpriteEditor() {
    run.params.SpriteWidth = 60;
    run.params.SpriteHeight = 42;
    machine.screen.setMode(kMode320);
    drawEditorFrame(editor);
  }
  Point randomCell(std::mt19937& random) const {
    return {4 + 4 * static_cast<int>(random() % 60), 4 + 4 * static_cast<int>(random() % 42)};
  }
};

// Arg 0: paints of single cells only. Arg 1: a mix of paints and erases, rectangle
// fills of random blocks (one change in seven) and fills of the whole sprite (one in
// forty). Colours are random.
void BM_HistoryMemoryPerChange(benchmark::State& state) {
  for (auto _ : state) {
    SpriteEditor e;
    EditorState& s = e.run.state;
    std::mt19937 random(11);
    while (e.run.history.changeCount() < kChanges) {
      s.DrawColour = static_cast<int>(random() % 256);
      s.Cursor = e.randomCell(random);
      const unsigned roll = state.range(0) == 0 ? 0 : random() % 280;
      if (roll >= 273) {
        fillAllCommand(e.editor);
      } else if (roll >= 233) {
        s.RectAnchor = e.randomCell(random);
        s.RectMode = 1;
        rectangleFill(e.editor);
      } else if (roll >= 200) {
        eraseCellCommand(e.editor);
      } else {
        paintCellCommand(e.editor);
      }
    }
    const double bytes = static_cast<double>(e.run.history.memoryUsed());
    state.counters["changes"] = static_cast<double>(e.run.history.changeCount());
    state.counters["bytes_per_change"] = bytes / kChanges;
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
  }
}

// Ctrl+Z after b on a sprite of random colours: 2,520 cells repainted and the grid
// lines redrawn. Each iteration times the undo only, and redoes the fill untimed.
void BM_UndoFillAll(benchmark::State& state) {
  SpriteEditor e;
  std::mt19937 random(5);
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 60; ++x) {
      e.run.state.Cursor = {4 + 4 * x, 4 + 4 * y};
      e.run.state.DrawColour = 1 + static_cast<int>(random() % 255);
      paintCellCommand(e.editor);
    }
  e.run.state.DrawColour = 0;
  fillAllCommand(e.editor);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    undoCommand(e.editor);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    redoCommand(e.editor);
  }
}

BENCHMARK(BM_HistoryMemoryPerChange)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoFillAll)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qor
