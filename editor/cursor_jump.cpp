/*
 * Sets the Cursor directly, first covering its old box in the grid colour while that position is
 * still known.
 */
#include "editor/cursor_jump.h"

#include "editor/screen_layout.h"

namespace qor {

void jumpCursor(Editor& editor, Point to) {
  EditorState& s = editor.state;
  if (!s.RectMode) editor.screen.box(s.Cursor.x, s.Cursor.y, s.Cursor.x + 4, s.Cursor.y + 4, layout::kGridColour);
  s.Cursor = to;
}

}  // namespace qor
