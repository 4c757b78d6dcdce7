#pragma once
#include "editor/editor.h"

namespace qor {

// The one-cell block of the cell whose top-left grid corner is at.
CellBlock cellBlockAt(Point at);

// Called by a command just before it paints: the block's cells are about to take
// `colour` and the BackgroundColour to become newBackground; gridRedrawn when the
// command redraws every grid line.
void recordChange(Editor& editor, CellBlock block, int colour, int newBackground, bool gridRedrawn = false);

// Called instead just before a command paints the block in `colour` as part of the
// last change; false, with nothing kept, when the last change cannot take it.
bool extendLastChange(Editor& editor, CellBlock block, int colour);

// Called by a command just before it paints the cells, each in its own colour (in
// ascending index order), as one change; the BackgroundColour stays.
void recordCells(Editor& editor, const std::vector<CellColour>& cells);

}  // namespace qor
