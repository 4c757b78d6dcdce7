// How long the save of a full 60 x 42 sprite of random colours takes: 2,520 pixel lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "editor/save.h"
#include "editor/screen_layout.h"
#include "testing/headless_backend.h"

namespace qor {
namespace {

void BM_SaveFullSprite(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("qor-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  HeadlessBackend backend;
  Machine machine(backend);
  Run run;
  run.params.SpriteWidth = 60;
  run.params.SpriteHeight = 42;
  run.params.OutputFileName = (folder / "sprite.bas").string();
  machine.screen.setMode(kMode320);
  Editor editor(machine, run);
  drawEditorFrame(editor);
  std::mt19937 random(7);
  // Colours 1..255 against the background 0, so every pixel gets a line.
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 60; ++x)
      machine.screen.setPixel(layout::kPreviewX + x, layout::kPreviewY + y, 1 + static_cast<int>(random() % 255));
  for (auto _ : state) machine.run(saveSprite(editor));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "sprite.bas"));
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_SaveFullSprite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qor
