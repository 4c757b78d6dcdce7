/*
 * Colours cells on the grid and their Preview pixels together, so that the two agree. Single
 * cells, cell lists, shapes and the whole Sprite hand their change to the history before they
 * draw. PaintCell records nothing itself, so whoever calls it directly must record the change.
 */
#include "editor/painting.h"

#include <algorithm>

#include "editor/change_record.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

// The Cursor's cell; right after rectangle mode the Cursor may still stand on the
// grid's right or bottom edge line, and then the last column or row is painted.
Point cellUnderCursor(const Editor& editor) {
  // With 10 columns the right edge line is x = 44 and GW() is 40, so the minimum gives the last
  // column's corner.
  return {std::min(editor.state.Cursor.x, editor.params.GW()), std::min(editor.state.Cursor.y, editor.params.GH())};
}

// Paints the Cursor's cell as one change of the Sprite.
Next paintCursorCell(Editor& editor, int colour) {
  const Point cell = cellUnderCursor(editor);
  recordChange(editor, cellBlockAt(cell), colour, editor.state.BackgroundColour);
  PaintCell(editor, cell, colour);
  return Next::Top;
}

}  // namespace

void PaintCell(Editor& editor, Point at, int colour) {
  // Only the 3 x 3 pixels between the grid lines are filled; corner x = 12 maps to Preview column
  // (12 - 4) / 4 = 2.
  editor.screen.fillBox(at.x + 1, at.y + 1, at.x + 3, at.y + 3, colour);
  editor.screen.setPixel(layout::kPreviewX + (at.x - 4) / 4, layout::kPreviewY + (at.y - 4) / 4, colour);
}

Point cellCorner(Cell cell) {
  return {layout::kGridOrigin + layout::kCellSize * cell.column, layout::kGridOrigin + layout::kCellSize * cell.row};
}

Cell cellOfCorner(Point at) {
  return {(at.x - layout::kGridOrigin) / layout::kCellSize, (at.y - layout::kGridOrigin) / layout::kCellSize};
}

std::optional<Point> commandCell(const Editor& editor) {
  const EditorState& s = editor.state;
  if (!s.RectMode) return cellUnderCursor(editor);
  if (s.Cursor.x > editor.params.GW() || s.Cursor.y > editor.params.GH()) return std::nullopt;
  return s.Cursor;
}

void paintCells(Editor& editor, const std::vector<CellColour>& cells) {
  recordCells(editor, cells);
  const int w = editor.params.SpriteWidth;
  // Indexes run row by row: 23 in a sprite 10 wide is column 3, row 2.
  for (const CellColour& cell : cells) PaintCell(editor, cellCorner({cell.index % w, cell.index / w}), cell.colour);
}

void paintShape(Editor& editor, const std::vector<Cell>& cells, int colour) {
  const int w = editor.params.SpriteWidth;
  // Each cell once, in the order of their places in the sprite.
  std::vector<CellColour> coloured;
  coloured.reserve(cells.size());
  for (const Cell& cell : cells) coloured.push_back({cell.row * w + cell.column, colour});
  std::sort(coloured.begin(), coloured.end(),
            [](const CellColour& a, const CellColour& b) { return a.index < b.index; });
  // unique drops only neighbours, so it relies on the sort; with one colour for all, equal indexes
  // make equal entries.
  coloured.erase(std::unique(coloured.begin(), coloured.end()), coloured.end());
  paintCells(editor, coloured);
}

Next paintCellCommand(Editor& editor) { return paintCursorCell(editor, editor.state.DrawColour); }

Next eraseCellCommand(Editor& editor) { return paintCursorCell(editor, editor.state.BackgroundColour); }

Next fillAllCommand(Editor& editor) {
  Screen& screen = editor.screen;
  EditorState& s = editor.state;
  const RunParameters& p = editor.params;
  recordChange(editor, {0, 0, p.SpriteWidth - 1, p.SpriteHeight - 1}, s.DrawColour, s.DrawColour, true);
  fill(screen, layout::preview(p), s.DrawColour);
  fill(screen, layout::cellGridInside(p), s.DrawColour);
  // BackgroundColour changes through the callback, after the record and both fills.
  RedrawGridLines(editor, [&s] { s.BackgroundColour = s.DrawColour; });
  return Next::Top;
}

}  // namespace qor
