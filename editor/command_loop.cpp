#include "editor/command_loop.h"

#include "editor/movement.h"
#include "editor/pass.h"

namespace qor {

void CommandLoop(Machine& machine, Run& run) {
  Editor editor(machine, run);
  installArrowHandlers(editor);
  machine.watchRunState(run.state);
  const std::span<const PassStep> pass = editorPass();
  const int last = static_cast<int>(pass.size()) - 1, clampAndRedraw = stepNamed(kClampAndRedraw);
  int step = 0;
  for (;;) {
    const Next next = pass[static_cast<size_t>(step)].run(editor);
    const int finished = step;
    switch (next) {
      case Next::Step: step = step == last ? 0 : step + 1; break;
      case Next::Top: step = 0; break;
      case Next::Clamp: step = clampAndRedraw; break;
      case Next::Leave: return;
    }
    if (machine.boundary(finished)) step = clampAndRedraw;
  }
}

}  // namespace qor
