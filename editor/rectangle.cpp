/*
 * Switches rectangle mode and fills the rectangle between its anchor and the Cursor. The toggle
 * stores the anchor that the fill later reads, so the fill needs the mode to be on.
 */
#include "editor/rectangle.h"

#include <algorithm>

#include "editor/change_record.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

// The column or row that begins at grid line v.
int cellIndex(int v) { return (v - 4) / 4; }

}  // namespace

Next rectangleToggle(Editor& editor) {
  EditorState& s = editor.state;
  s.FmFlag = 0;
  // 1 becomes 0; 0 becomes -1, which the next line turns into 1.
  s.RectMode = s.RectMode - 1;
  if (s.RectMode < 0) s.RectMode = 1;
  if (s.RectMode == 0) {
    RedrawGridLines(editor);
    return Next::Top;
  }
  editor.screen.box(s.Cursor.x, s.Cursor.y, s.Cursor.x + 4, s.Cursor.y + 4, layout::kGridColour);
  s.RectAnchor = s.Cursor;
  s.RectLastCorner = s.Cursor;
  return Next::Top;
}

Next rectangleFill(Editor& editor) {
  EditorState& s = editor.state;
  const Point a = s.RectAnchor, c = s.Cursor;
  // Corners on the same grid line enclose no cells, so nothing is recorded or drawn in the
  // Preview.
  const bool filled = a.x != c.x && a.y != c.y;
  // The far corner's line is exclusive: x from 4 to 16 gives indexes 0 and 3, so columns 0 to 2.
  const CellBlock block{std::min(cellIndex(a.x), cellIndex(c.x)), std::min(cellIndex(a.y), cellIndex(c.y)),
                        std::max(cellIndex(a.x), cellIndex(c.x)) - 1, std::max(cellIndex(a.y), cellIndex(c.y)) - 1};
  if (filled) recordChange(editor, block, s.DrawColour, s.BackgroundColour, true);
  editor.screen.fillBox(a.x, a.y, c.x, c.y, s.DrawColour);
  RedrawGridLines(editor);
  s.RectMode = s.RectMode - 1;
  // The block's Preview pixels: the four corner orders all come to this box.
  if (filled)
    editor.screen.fillBox(layout::kPreviewX + block.left, layout::kPreviewY + block.top,
                          layout::kPreviewX + block.right, layout::kPreviewY + block.bottom, s.DrawColour);
  return Next::Top;
}

}  // namespace qor
