#include "editor/painting.h"

#include <algorithm>

#include "editor/movement.h"
#include "editor/screen_layout.h"
#include "editor/undo.h"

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

Next paintCellCommand(Editor& editor) { return paintCursorCell(editor, editor.state.DrawColour); }

Next eraseCellCommand(Editor& editor) { return paintCursorCell(editor, editor.state.BackgroundColour); }

Next fillAllCommand(Editor& editor) {
  Screen& screen = editor.screen;
  EditorState& s = editor.state;
  const RunParameters& p = editor.params;
  recordChange(editor, {0, 0, p.SpriteWidth - 1, p.SpriteHeight - 1}, s.DrawColour, s.DrawColour, true);
  screen.fillBox(layout::kPreviewX, layout::kPreviewY, 255 + p.SpriteWidth, 50 + p.SpriteHeight, s.DrawColour);
  screen.fillBox(4, 4, p.GW() + 4, p.GH() + 4, s.DrawColour);
  RedrawGridLines(editor, [&s] { s.BackgroundColour = s.DrawColour; });
  return Next::Top;
}

}  // namespace qor
