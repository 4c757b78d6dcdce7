#pragma once
#include <optional>
#include <vector>

#include "editor/editor.h"
#include "editor/shapes.h"

namespace qor {

// Paints the cell whose top-left grid corner is at, in the CellGrid and in the Preview.
void PaintCell(Editor& editor, Point at, int colour);

// A cell's top-left grid corner, and the cell of a grid corner.
Point cellCorner(Cell cell);
Cell cellOfCorner(Point at);

// The cell a command takes at the Cursor, by its top-left grid corner: the Cursor's
// cell (right after rectangle mode, the last column or row while the Cursor still
// stands on the grid's right or bottom edge line); in rectangle mode the cell whose
// top-left corner the Cursor is, and none on those edge lines.
std::optional<Point> commandCell(const Editor& editor);

// Paints the cells, each in its colour, as one change for undo.
void paintCells(Editor& editor, const std::vector<CellColour>& cells);
// Paints the cells of a shape in one colour, as one change for undo.
void paintShape(Editor& editor, const std::vector<Cell>& cells, int colour);

// Space: the Cursor's cell in DrawColour.
Next paintCellCommand(Editor& editor);
// d: the Cursor's cell in BackgroundColour.
Next eraseCellCommand(Editor& editor);
// b: the whole Sprite in DrawColour, which becomes the BackgroundColour.
Next fillAllCommand(Editor& editor);

}  // namespace qor
