#pragma once
#include "editor/editor.h"

namespace qor {

// Moves the PalettePointer at once to strip position to: the box it leaves becomes
// strip again, and the strip beyond its first lines grows up to the new place as the
// one-step moves of - and + would have grown it on their way.
void jumpPalettePointer(Editor& editor, int to);

// The colour of the cell whose top-left grid corner is at becomes the DrawColour: the
// PalettePointer moves to it, as - and + would move it there.
void pickColourOf(Editor& editor, Point at);

// i: the colour of the Cursor's cell, as pickColourOf; in rectangle mode the cell whose
// top-left corner is the Cursor, and nothing on the grid's far edge lines.
Next pickCommand(Editor& editor);

}  // namespace qor
