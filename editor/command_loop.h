#pragma once
#include "editor/context.h"

namespace qor {

// Step numbers of a pass: the status stage runs 1 to 18, ClampAndRedraw 19 to 27.
inline constexpr int kKeyReadStep = 4;
inline constexpr int kClampAndRedrawStep = 19;
inline constexpr int kLastStep = 27;

// The editor's only loop. Between two steps a waiting trapped key is taken: its
// movement handler runs and the pass goes on at ClampAndRedraw. A command is one step
// and runs to its end. Only the exit confirmation leaves the loop, by ending the run.
[[noreturn]] void CommandLoop(Machine& machine, Run& run);

// The steps, numbered from 1; each tells where the pass goes next.
Next runStatusStep(Editor& editor, int step);
Next runClampAndRedrawStep(Editor& editor, int step);

}  // namespace qor
