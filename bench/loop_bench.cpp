// How long one pass of the editor's loop takes, idle and with a key, and with a key and
// the picture made again where the pass changed the screen, as the window and the page
// make it.
#include <benchmark/benchmark.h>

#include "editor/command_loop.h"
#include "machine/program_end.h"
#include "platform/pacing/rendered_picture.h"

namespace qor {
namespace {

// Every key read is one pass: it answers with nothing, or with "+" and "-" in turn,
// until the benchmark has run enough passes. With the picture, a key's pass ends at a
// read that finds nothing, where the picture is made as a window makes it.
class PassBackend : public Backend {
 public:
  PassBackend(benchmark::State& state, bool withKey, RenderedPicture* picture)
      : state_(state), withKey_(withKey), picture_(picture) {}

  std::optional<InputEvent> poll(PollPoint where) override {
    if (where == PollPoint::Boundary) return std::nullopt;
    if (picture_ && keyTaken_) {
      keyTaken_ = false;
      return std::nullopt;
    }
    if (!state_.KeepRunning()) throw ProgramEnd{0};
    if (!withKey_) return std::nullopt;
    keyTaken_ = true;
    plus_ = !plus_;
    return InputEvent{InputEvent::Kind::Key, plus_ ? "+" : "-"};
  }
  void idle(const Screen& screen, Pace) override {
    if (!picture_) return;
    picture_->update(screen, false);
    picture_->clearChanges();
  }

 private:
  benchmark::State& state_;
  bool withKey_;
  RenderedPicture* picture_;
  bool plus_ = false;
  bool keyTaken_ = false;
};

void runPasses(benchmark::State& state, bool withKey, RenderedPicture* picture = nullptr) {
  PassBackend backend(state, withKey, picture);
  Machine machine(backend);
  Run run;
  run.params.SpriteWidth = 60;
  run.params.SpriteHeight = 42;
  machine.screen.setMode(kMode320);
  try {
    machine.run(DrawEditorScreen(machine, run));
  } catch (const ProgramEnd&) {
  }
}

void BM_IdlePass(benchmark::State& state) { runPasses(state, false); }
void BM_PassWithKey(benchmark::State& state) { runPasses(state, true); }
void BM_PassWithKeyAndPicture(benchmark::State& state) {
  RenderedPicture picture;
  runPasses(state, true, &picture);
}

BENCHMARK(BM_IdlePass);
BENCHMARK(BM_PassWithKey);
BENCHMARK(BM_PassWithKeyAndPicture);

}  // namespace
}  // namespace qor
