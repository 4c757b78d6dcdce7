#include "editor/painting.h"

#include <algorithm>

#include "editor/movement.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

// The Cursor's cell; right after rectangle mode the Cursor may still stand on the
// grid's right or bottom edge line, and then the last column or row is painted.
Point cellUnderCursor(const Editor& editor) {
  return {std::min(editor.state.Cursor.x, editor.params.GW()), std::min(editor.state.Cursor.y, editor.params.GH())};
}

}  // namespace

Next paintCellCommand(Editor& editor) {
  PaintCell(editor, cellUnderCursor(editor), editor.state.DrawColour);
  return Next::Top;
}

Next eraseCellCommand(Editor& editor) {
  PaintCell(editor, cellUnderCursor(editor), editor.state.BackgroundColour);
  return Next::Top;
}

Next fillAllCommand(Editor& editor) {
  Screen& screen = editor.screen;
  EditorState& s = editor.state;
  const RunParameters& p = editor.params;
  screen.fillBox(layout::kPreviewX, layout::kPreviewY, 255 + p.SpriteWidth, 50 + p.SpriteHeight, s.DrawColour);
  screen.fillBox(4, 4, p.GW() + 4, p.GH() + 4, s.DrawColour);
  RedrawGridLines(editor, [&s] { s.BackgroundColour = s.DrawColour; });
  return Next::Top;
}

}  // namespace qor
