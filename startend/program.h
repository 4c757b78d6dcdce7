#pragma once
#include "editor/editor.h"
#include "machine/machine.h"

namespace qor {

// The whole program, from the first prompt (or, for a run that opens a file, from the
// editor) to the end; returns the exit status.
int runProgram(Machine& machine, Run& run);

}  // namespace qor
