#pragma once
#include "editor/context.h"

namespace qor {

// Esc: asks "ARE YOU SURE (Y/N)?" in the top right corner with the arrow traps off.
// "n" erases the question and starts a new pass; "y" shows the closing screen and
// ends the run.
Next confirmExit(Editor& editor);

// The closing screen in the 640 x 200 mode; after a key the screen is cleared and the
// run ends.
[[noreturn]] void showClosingScreen(Machine& machine);

}  // namespace qor
