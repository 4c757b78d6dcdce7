#include "editor/command_loop.h"

#include "editor/movement.h"

namespace qor {

void CommandLoop(Machine& machine, Run& run) {
  Editor editor(machine, run);
  installArrowHandlers(editor);
  machine.watchRunState(run.state);
  int step = 1;
  for (;;) {
    const Next next = step < kClampAndRedrawStep ? runStatusStep(editor, step) : runClampAndRedrawStep(editor, step);
    const int finished = step;
    switch (next) {
      case Next::Step: step = step == kLastStep ? 1 : step + 1; break;
      case Next::Top: step = 1; break;
      case Next::Clamp: step = kClampAndRedrawStep; break;
    }
    if (machine.boundary(finished)) step = kClampAndRedrawStep;
  }
}

}  // namespace qor
