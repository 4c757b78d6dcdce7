#include "editor/rectangle.h"

#include <algorithm>

#include "editor/screen_layout.h"

namespace qor {
namespace {

// The column or row that begins at grid line v.
int cellIndex(int v) { return (v - 4) / 4; }

}  // namespace

Next rectangleToggle(Editor& editor) {
  EditorState& s = editor.state;
  s.FmFlag = 0;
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
  editor.screen.fillBox(a.x, a.y, c.x, c.y, s.DrawColour);
  RedrawGridLines(editor);
  s.RectMode = s.RectMode - 1;
  // The block's Preview pixels: the four corner orders all come to this box.
  if (a.x != c.x && a.y != c.y) {
    const int left = std::min(cellIndex(a.x), cellIndex(c.x)), right = std::max(cellIndex(a.x), cellIndex(c.x)) - 1;
    const int top = std::min(cellIndex(a.y), cellIndex(c.y)), bottom = std::max(cellIndex(a.y), cellIndex(c.y)) - 1;
    editor.screen.fillBox(layout::kPreviewX + left, layout::kPreviewY + top, layout::kPreviewX + right,
                          layout::kPreviewY + bottom, s.DrawColour);
  }
  return Next::Top;
}

}  // namespace qor
