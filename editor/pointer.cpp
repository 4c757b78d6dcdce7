#include "editor/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/change_record.h"
#include "editor/colour_pick.h"
#include "editor/cursor_jump.h"
#include "editor/painting.h"
#include "editor/shape_drag.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

using namespace layout;
using Doing = PointerGesture::Doing;

int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The grid lines' position of the column or row of cells under v, within count cells.
int cellLine(int v, int count) {
  return kGridOrigin + kCellSize * std::clamp(floorDiv(v - kGridOrigin, kCellSize), 0, count - 1);
}

// The grid line nearest v, from the first to the last of count cells' lines.
int nearestLine(int v, int count) {
  return kGridOrigin + kCellSize * std::clamp(floorDiv(v - kGridOrigin + kCellSize / 2, kCellSize), 0, count);
}

Point cellAt(const Editor& editor, int x, int y) {
  return {cellLine(x, editor.params.SpriteWidth), cellLine(y, editor.params.SpriteHeight)};
}

Point cornerNear(const Editor& editor, int x, int y) {
  return {nearestLine(x, editor.params.SpriteWidth), nearestLine(y, editor.params.SpriteHeight)};
}

bool onGrid(const Editor& editor, const PointerEvent& at) {
  return at.x >= kGridOrigin && at.x <= editor.params.GW() + kGridOrigin && at.y >= kGridOrigin &&
         at.y <= editor.params.GH() + kGridOrigin;
}

// The strip's lines of colours 0..255 and the PointerBox's rows above and below them.
bool onStrip(const PointerEvent& at) {
  return at.x >= 3 && at.x <= 258 && at.y >= kStripTop - 1 && at.y <= kStripBottom + 1;
}

// Paints the cell at the Cursor as part of the gesture's stroke: one change for undo.
void paintStrokeCell(Editor& editor, int colour) {
  PointerGesture& g = editor.gesture;
  SpriteHistory& history = editor.history;
  const CellBlock block = cellBlockAt(editor.state.Cursor);
  // The press's own paint, when it changed something, begins the stroke.
  if (!g.strokeChange && g.recordsBeforePress && history.recordCount() == *g.recordsBeforePress + 1)
    g.strokeChange = history.recordCount();
  if (!(g.strokeChange == history.recordCount() && extendLastChange(editor, block, colour))) {
    const std::uint64_t before = history.recordCount();
    recordChange(editor, block, colour, editor.state.BackgroundColour);
    if (history.recordCount() != before) g.strokeChange = history.recordCount();
  }
  PaintCell(editor, editor.state.Cursor, colour);
}

Next press(Editor& editor, const PointerEvent& at) {
  EditorState& s = editor.state;
  PointerGesture& g = editor.gesture;
  cancelShape(editor);  // a drag whose release never came
  g = PointerGesture{};
  if (onStrip(at)) {
    if (sweepsIdle(s)) jumpPalettePointer(editor, std::clamp(at.x - 1, 2, 257));
    return Next::Step;
  }
  if (!onGrid(editor, at)) return Next::Step;
  const Point cell = cellAt(editor, at.x, at.y);
  if (at.middle) {
    if (!s.RectMode) jumpCursor(editor, cell);
    if (sweepsIdle(s)) pickColourOf(editor, cell);
    return Next::Step;
  }
  g.recordsBeforePress = editor.history.recordCount();
  if (s.RectMode) {
    s.Cursor = cornerNear(editor, at.x, at.y);
    // The secondary button only moves the corner; the band drawn to the old one goes.
    s.LastKey = at.secondary ? kNoCommandKey : " ";
    g.doing = Doing::Moving;
    return Next::Step;
  }
  jumpCursor(editor, cell);
  if (!at.secondary && sweepsIdle(s)) {
    if (at.ctrl) {
      s.LastKey = "g";
      return Next::Step;
    }
    const Shape shape = editor.armedShape != Shape::None ? editor.armedShape : at.shift ? Shape::Line : Shape::None;
    if (shape != Shape::None) {
      editor.armedShape = Shape::None;
      beginShape(editor, shape, cell);
      return Next::Step;
    }
  }
  s.LastKey = at.secondary ? "d" : " ";
  g.doing = !sweepsIdle(s) ? Doing::Moving : at.secondary ? Doing::Erasing : Doing::Painting;
  return Next::Step;
}

Next drag(Editor& editor, const PointerEvent& at) {
  EditorState& s = editor.state;
  const Doing doing = editor.gesture.doing;
  if (doing == Doing::Nothing) return Next::Step;
  s.LastKey = kNoCommandKey;
  if (doing == Doing::Shaping) return dragShape(editor, cellAt(editor, at.x, at.y));
  if (s.RectMode) {
    s.Cursor = cornerNear(editor, at.x, at.y);
    return Next::Clamp;
  }
  const Point from = cellAt(editor, s.Cursor.x, s.Cursor.y), to = cellAt(editor, at.x, at.y);
  jumpCursor(editor, from);
  if (doing == Doing::Moving) {
    jumpCursor(editor, to);
    return Next::Clamp;
  }
  // One cell at a time, straight or diagonally, so that the way has no gaps.
  const int colour = doing == Doing::Painting ? s.DrawColour : s.BackgroundColour;
  const int columns = (to.x - from.x) / kCellSize, rows = (to.y - from.y) / kCellSize;
  const int steps = std::max(std::abs(columns), std::abs(rows));
  const auto along = [steps](int span, int k) {
    return static_cast<int>(std::lround(static_cast<double>(span) * k / steps)) * kCellSize;
  };
  for (int k = 1; k <= steps; ++k) {
    s.Cursor = Point{from.x + along(columns, k), from.y + along(rows, k)};
    paintStrokeCell(editor, colour);
  }
  return Next::Clamp;
}

}  // namespace

Next takePointerAction(Editor& editor) {
  if (!editor.pointer) return Next::Step;
  const PointerEvent at = *editor.pointer;
  editor.pointer.reset();
  switch (at.action) {
    case PointerEvent::Action::Press: return press(editor, at);
    case PointerEvent::Action::Drag: return drag(editor, at);
    case PointerEvent::Action::Release:
      if (editor.gesture.doing == Doing::Shaping) return endShape(editor, cellAt(editor, at.x, at.y));
      editor.gesture = PointerGesture{};
      break;
  }
  return Next::Step;
}

void endPointerStroke(Editor& editor) {
  cancelShape(editor);
  editor.gesture.strokeChange.reset();
  editor.gesture.recordsBeforePress.reset();
}

}  // namespace qor
