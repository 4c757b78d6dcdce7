#pragma once
#include "editor/editor.h"
#include "machine/machine.h"

namespace qor {

// What a step of a pass and a command work on.
struct Editor {
  Machine& machine;
  Screen& screen;
  RunParameters& params;
  EditorState& state;
  std::string& saveFailure;
  SpriteHistory& history;

  Editor(Machine& m, Run& run)
      : machine(m),
        screen(m.screen),
        params(run.params),
        state(run.state),
        saveFailure(run.SaveFailure),
        history(run.history) {}
};

// Where a pass goes after a step.
enum class Next {
  Step,   // the next step of the pass
  Top,    // a new pass from the top (the status stage)
  Clamp,  // ClampAndRedraw of this pass
  Leave,  // the person leaves the editor
};

}  // namespace qor
