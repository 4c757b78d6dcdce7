#pragma once
#include "editor/editor.h"

namespace qor {

// The editor's only loop: the pass's steps in order, again and again. Between two
// steps a waiting trapped key is taken: its movement handler runs and the pass goes on
// at ClampAndRedraw. A command is one step and runs to its end. Returns when the person
// leaves the editor through the exit confirmation.
Task<void> CommandLoop(Machine& machine, Run& run);

// Draws the editor screen once with the sprite the run starts with, sets the starting
// Cursor and PalettePointer and runs the CommandLoop; returns when the person leaves.
Task<void> DrawEditorScreen(Machine& machine, Run& run);

}  // namespace qor
