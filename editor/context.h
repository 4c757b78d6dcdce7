#pragma once
#include <cstdint>
#include <optional>

#include "editor/editor.h"
#include "machine/machine.h"

namespace qor {

// What the pointer's press began, for the drag that follows it.
struct PointerGesture {
  enum class Doing { Nothing, Painting, Erasing, Moving };
  Doing doing = Doing::Nothing;
  // The history's record count before the press, and the count of the change the
  // stroke's cells go into once there is one: a drag is one change for undo.
  std::optional<std::uint64_t> recordsBeforePress;
  std::optional<std::uint64_t> strokeChange;
};

// What a step of a pass and a command work on.
struct Editor {
  Machine& machine;
  Screen& screen;
  RunParameters& params;
  EditorState& state;
  std::string& saveFailure;
  SpriteHistory& history;
  // The pointer action the key read took in this pass, and the gesture it belongs to.
  std::optional<PointerEvent> pointer;
  PointerGesture gesture;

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
