/*
 * Turns the sprite commands into lists of cells and hands each list to the painting functions.
 * Mirror, flip and shift share rearrange and differ only in the source cell they name for each
 * target cell. Flood fill and the ellipse get their cells from the shape functions and paint them
 * in the DrawColour. Outside rectangle mode the ellipse command paints nothing and only arms a
 * shape.
 */
#include "editor/sprite_tools.h"

#include <algorithm>
#include <vector>

#include "editor/painting.h"
#include "editor/preview.h"
#include "editor/screen_layout.h"
#include "editor/shapes.h"

namespace qor {
namespace {

// The Sprite repainted so that each cell takes the colour of the cell `from` names
// for it, as one change.
Next rearrange(Editor& editor, FunctionRef<Cell(Cell)> from) {
  const RunParameters& p = editor.params;
  const std::vector<std::uint8_t> pixels = previewPixels(editor.screen, p);
  const auto colourOf = [&](Cell c) { return pixels[static_cast<size_t>(c.row * p.SpriteWidth + c.column)]; };
  std::vector<CellColour> cells;
  for (int row = 0; row < p.SpriteHeight; ++row)
    for (int column = 0; column < p.SpriteWidth; ++column) {
      const int colour = colourOf(from({column, row}));
      // Cells that keep their colour are left out, and the loops give the rest in ascending index
      // order, as SpriteHistory::record asks.
      if (colour != colourOf({column, row})) cells.push_back({row * p.SpriteWidth + column, colour});
    }
  paintCells(editor, cells);
  return Next::Top;
}

// A negative v leaves a remainder below or at 0, so count is added: with a count of 16, -1 gives
// 15 and 16 gives 0.
int wrapped(int v, int count) { return ((v % count) + count) % count; }

}  // namespace

Next floodFillCommand(Editor& editor) {
  const auto at = commandCell(editor);
  if (!at) return Next::Top;
  const Screen& screen = editor.screen;
  const Cell from = cellOfCorner(*at);
  const int colour = editor.state.DrawColour;
  if (previewPixel(screen, from.column, from.row) == colour) return Next::Top;
  const auto colourAt = [&screen](Cell c) { return previewPixel(screen, c.column, c.row); };
  paintShape(editor, regionCells(editor.params.SpriteWidth, editor.params.SpriteHeight, from, colourAt), colour);
  return Next::Top;
}

Next ellipseCommand(Editor& editor, bool filled) {
  EditorState& s = editor.state;
  if (!s.RectMode) {
    editor.armedShape = filled ? Shape::Disc : Shape::Ellipse;
    return Next::Step;
  }
  const Cell a = cellOfCorner(s.RectAnchor), c = cellOfCorner(s.Cursor);
  // The block between the two corners, as space fills it; none when they share a line.
  if (a.column != c.column && a.row != c.row) {
    const Cell topLeft{std::min(a.column, c.column), std::min(a.row, c.row)};
    // One less because the block ends at the far grid lines: from (2, 3) to (6, 5) it holds
    // columns 2 to 5 and rows 3 to 4.
    const Cell bottomRight{std::max(a.column, c.column) - 1, std::max(a.row, c.row) - 1};
    paintShape(editor, ellipseCells(topLeft, bottomRight, filled), s.DrawColour);
  }
  // This and the end of the mode follow even when the block was empty.
  RedrawGridLines(editor);
  s.RectMode = s.RectMode - 1;
  return Next::Top;
}

Next mirrorCommand(Editor& editor) {
  const int w = editor.params.SpriteWidth;
  // c is the target and the result its source: with 16 columns, column 0 takes the colour of
  // column 15.
  return rearrange(editor, [w](Cell c) { return Cell{w - 1 - c.column, c.row}; });
}

Next flipCommand(Editor& editor) {
  const int h = editor.params.SpriteHeight;
  return rearrange(editor, [h](Cell c) { return Cell{c.column, h - 1 - c.row}; });
}

Next shiftCommand(Editor& editor, int columns, int rows) {
  const int w = editor.params.SpriteWidth, h = editor.params.SpriteHeight;
  // The shift is subtracted because the source lies against its direction: shifting one column
  // right, column 0 takes the last column's colour.
  return rearrange(editor, [=](Cell c) { return Cell{wrapped(c.column - columns, w), wrapped(c.row - rows, h)}; });
}

}  // namespace qor
