#pragma once
#include "machine/machine.h"

namespace qor {

// The closing screen in the 640 x 200 mode; after a key the screen is cleared and the
// run ends (the task ends with ProgramEnd).
Task<void> showClosingScreen(Machine& machine);

}  // namespace qor
