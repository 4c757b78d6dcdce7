/*
 * Moves the Cursor by offsets in screen pixels and ties the arrow keys to that through machine
 * traps, whose handlers are set apart from switching them on and off.
 */
#include "editor/movement.h"

#include <algorithm>

#include "editor/change_record.h"
#include "editor/painting.h"
#include "editor/shape_drag.h"
#include "machine/backend.h"

namespace qor {

Next moveCursor(Editor& editor, int dx, int dy) {
  EditorState& s = editor.state;
  s.Cursor.x += dx;
  s.Cursor.y += dy;
  if (s.FmFlag == 1) {
    // The cell is painted before ClampAndRedraw runs, so the limits must hold already: 10 cells
    // wide, GW() is 40 and a step right from 40 to 44 returns to 40.
    s.Cursor.x = std::clamp(s.Cursor.x, 4, editor.params.GW());
    s.Cursor.y = std::clamp(s.Cursor.y, 4, editor.params.GH());
    recordChange(editor, cellBlockAt(s.Cursor), s.DrawColour, s.BackgroundColour);
    PaintCell(editor, s.Cursor, s.DrawColour);
  }
  return Next::Clamp;
}

void installArrowHandlers(Editor& editor) {
  struct Arrow {
    int trap, dx, dy;
  };
  for (const Arrow a :
       {Arrow{kTrapUp, 0, -4}, Arrow{kTrapLeft, -4, 0}, Arrow{kTrapRight, 4, 0}, Arrow{kTrapDown, 0, 4}}) {
    // The handler copies a, which ends with the loop, but refers to editor, which must outlive it.
    editor.machine.setTrapHandler(a.trap, [&editor, a] {
      editor.state.LastKey = kNoCommandKey;
      // A key, as any other: it disarms the ellipse and ends a shape's drag.
      editor.armedShape = Shape::None;
      cancelShape(editor);
      moveCursor(editor, a.dx, a.dy);
    });
  }
}

void armArrowTraps(Editor& editor) {
  for (int trap : {kTrapUp, kTrapLeft, kTrapRight, kTrapDown}) editor.machine.trapOn(trap);
}

void disarmArrowTraps(Machine& machine) {
  for (int trap : {kTrapUp, kTrapLeft, kTrapRight, kTrapDown}) machine.trapOff(trap);
}

}  // namespace qor
