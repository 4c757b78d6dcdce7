#pragma once
#include "editor/editor.h"
#include "machine/machine.h"

namespace qor {

// The whole program, from the first prompt (or, for a run that opens a file, from the
// editor) to the end; gives the exit status. A host runs it with machine.run(), or
// takes it from wait to wait.
Task<int> runProgram(Machine& machine, Run& run);

}  // namespace qor
