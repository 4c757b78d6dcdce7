/*
 * Carries a shape from press to release, with its anchor and kind held in editor.gesture. Each new
 * position works the cells out afresh from the anchor and replaces shapeMarks, the list of grid
 * corners now marked. drawShapeMarks outlines that list, and the release or a cancel erases it.
 */
#include "editor/shape_drag.h"

#include "editor/cursor_jump.h"
#include "editor/painting.h"
#include "editor/screen_layout.h"
#include "editor/shapes.h"

namespace qor {
namespace {

using Doing = PointerGesture::Doing;

std::vector<Cell> shapeCells(const Editor& editor, Point to) {
  const Cell a = cellOfCorner(editor.gesture.anchor), b = cellOfCorner(to);
  if (editor.gesture.shape == Shape::Line) return lineCells(a, b);
  return ellipseCells(a, b, editor.gesture.shape == Shape::Disc);
}

// The marks' outlines back in the grid colour.
void eraseMarks(Editor& editor) {
  for (const Point m : editor.shapeMarks) editor.screen.box(m.x, m.y, m.x + 4, m.y + 4, layout::kGridColour);
  editor.shapeMarks.clear();
}

void markShape(Editor& editor, Point to) {
  // The old marks go first, since their corners are lost once the list is refilled.
  eraseMarks(editor);
  for (const Cell cell : shapeCells(editor, to)) editor.shapeMarks.push_back(cellCorner(cell));
}

}  // namespace

void beginShape(Editor& editor, Shape shape, Point at) {
  PointerGesture& g = editor.gesture;
  g.doing = Doing::Shaping;
  g.shape = shape;
  g.anchor = at;
  markShape(editor, at);
}

Next dragShape(Editor& editor, Point at) {
  jumpCursor(editor, at);
  markShape(editor, at);
  return Next::Clamp;
}

Next endShape(Editor& editor, Point at) {
  jumpCursor(editor, at);
  const std::vector<Cell> cells = shapeCells(editor, at);
  eraseMarks(editor);
  // The reset comes after shapeCells, which reads the anchor and the shape from the gesture.
  editor.gesture = PointerGesture{};
  paintShape(editor, cells, editor.state.DrawColour);
  return Next::Top;
}

void cancelShape(Editor& editor) {
  // Without this test a cancel would also end a gesture of another kind.
  if (editor.gesture.doing != Doing::Shaping) return;
  eraseMarks(editor);
  editor.gesture.doing = Doing::Nothing;
}

Next drawShapeMarks(Editor& editor) {
  if (!editor.state.RectMode)
    for (const Point m : editor.shapeMarks) editor.screen.box(m.x, m.y, m.x + 4, m.y + 4, layout::kMarkColour);
  return Next::Step;
}

}  // namespace qor
