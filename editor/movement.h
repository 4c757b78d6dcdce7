#pragma once
#include "editor/editor.h"

namespace qor {

// Moves the Cursor by (dx, dy); with FmFlag 1 the cell it lands on is painted. The
// pass goes on at ClampAndRedraw.
Next moveCursor(Editor& editor, int dx, int dy);

// Sets the handlers of the four keypad cursor keys (traps 11 to 14).
void installArrowHandlers(Editor& editor);
// Switches the four traps on, in the order up, left, right, down.
void armArrowTraps(Editor& editor);
void disarmArrowTraps(Machine& machine);

}  // namespace qor
