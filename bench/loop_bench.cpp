// How long one pass of the editor's loop takes, idle and with a key.
#include <benchmark/benchmark.h>

#include "editor/command_loop.h"
#include "machine/program_end.h"

namespace qor {
namespace {

// Every key read is one pass: it answers with nothing, or with "+" and "-" in turn,
// until the benchmark has run enough passes.
class PassBackend : public Backend {
 public:
  PassBackend(benchmark::State& state, bool withKey) : state_(state), withKey_(withKey) {}

  std::optional<InputEvent> poll(PollPoint where) override {
    if (where == PollPoint::Boundary) return std::nullopt;
    if (!state_.KeepRunning()) throw ProgramEnd{0};
    if (!withKey_) return std::nullopt;
    plus_ = !plus_;
    return InputEvent{InputEvent::Kind::Key, plus_ ? "+" : "-"};
  }
  void idle(const Screen&, Pace) override {}

 private:
  benchmark::State& state_;
  bool withKey_;
  bool plus_ = false;
};

void runPasses(benchmark::State& state, bool withKey) {
  PassBackend backend(state, withKey);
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

BENCHMARK(BM_IdlePass);
BENCHMARK(BM_PassWithKey);

}  // namespace
}  // namespace qor
