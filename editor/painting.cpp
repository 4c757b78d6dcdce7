#include "editor/painting.h"

#include <algorithm>

#include "editor/change_record.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

// The Cursor's cell; right after rectangle mode the Cursor may still stand on the
// grid's right or bottom edge line, and then the last column or row is painted.
Point cellUnderCursor(const Editor& editor) {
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
  editor.screen.fillBox(at.x + 1, at.y + 1, at.x + 3, at.y + 3, colour);
  editor.screen.setPixel(layout::kPreviewX + (at.x - 4) / 4, layout::kPreviewY + (at.y - 4) / 4, colour);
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
  RedrawGridLines(editor, [&s] { s.BackgroundColour = s.DrawColour; });
  return Next::Top;
}

}  // namespace qor
