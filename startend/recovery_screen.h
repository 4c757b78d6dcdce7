#pragma once
#include "editor/editor.h"
#include "machine/machine.h"
#include "machine/task.h"

namespace qor {

// Before the dialog or the editor of a run that claims its file: when journals of ended
// runs exist for the file the run opens (for a run without a file yet, of any file), a
// text-mode screen lists them (a line each, as qor --recover does, the first marked)
// and waits for a key. The arrow keys move the mark; R recovers the marked one (the run
// then edits its sprite), D then Y discards it and shows the list again; any other key
// goes on as before, keeping them, and is taken by the screen. Letters in either case,
// and those of the same keys on a Russian layout (К, В, Н). Without such journals
// nothing shows and no key is read.
Task<void> offerRecovery(Machine& machine, Run& run);

}  // namespace qor
