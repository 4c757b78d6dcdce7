#pragma once
#include "editor/editor.h"

namespace qor {

// Paints the cell whose top-left grid corner is at, in the CellGrid and in the Preview.
void PaintCell(Editor& editor, Point at, int colour);

// Space: the Cursor's cell in DrawColour.
Next paintCellCommand(Editor& editor);
// d: the Cursor's cell in BackgroundColour.
Next eraseCellCommand(Editor& editor);
// b: the whole Sprite in DrawColour, which becomes the BackgroundColour.
Next fillAllCommand(Editor& editor);

}  // namespace qor
