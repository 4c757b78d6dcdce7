// The first stage of a pass: the status texts, the key read and the dispatch.
#include <string>

#include "editor/command_loop.h"
#include "editor/movement.h"
#include "editor/painting.h"
#include "editor/rectangle.h"
#include "editor/undo.h"
#include "export/save.h"
#include "platform/keys.h"
#include "startend/exit_confirmation.h"

namespace qor {
namespace {

bool is(const std::string& key, const char* a, const char* b) { return key == a || key == b; }

bool sweepsIdle(const EditorState& s) { return s.SweepLeft == 0 && s.SweepRight == 0; }

}  // namespace

Next runStatusStep(Editor& editor, int step) {
  Screen& screen = editor.screen;
  EditorState& s = editor.state;
  const std::string& key = s.LastKey;
  switch (step) {
    case 1:
      screen.locate(4, 36);
      screen.setTextColour(7);
      screen.printNumber(s.FmFlag, true);
      break;
    case 2:
      if (!s.RectMode) screen.locate(5, 33), screen.printNumber((s.Cursor.x - 4) / 4, true);
      break;
    case 3:
      if (!s.RectMode) screen.locate(5, 36), screen.printNumber((s.Cursor.y - 4) / 4, true);
      break;
    case 4: s.LastKey = editor.machine.readKey(); break;
    case 5:
      // One step: the decrement and the wrap-around are never split.
      if (!s.RectMode) {
        if (sweepsIdle(s) && is(key, "f", "F")) s.FmFlag = s.FmFlag - 1;
        if (s.FmFlag < 0) s.FmFlag = 1;
      }
      break;
    case 6:
      if (key == "\x1b") return confirmExit(editor);
      break;
    case 7:
      if (s.RectMode && key == " ") return rectangleFill(editor);
      break;
    case 8:
      if (sweepsIdle(s) && key == " ") return paintCellCommand(editor);
      break;
    case 9:
      if (is(key, "s", "S")) return saveSprite(editor);
      break;
    case 10:
      if (is(key, ",", "<")) s.SweepLeft = -1;
      if (is(key, ".", ">")) s.SweepRight = 1;
      break;
    case 11:
      if (s.SweepLeft < 0) s.SweepLeft = s.SweepLeft - 1;
      if (s.SweepLeft == -31) s.SweepLeft = 0;
      if (s.SweepLeft < 0) s.PalettePointer = s.PalettePointer - 1;
      break;
    case 12:
      if (s.SweepRight > 0) s.SweepRight = s.SweepRight + 1;
      if (s.SweepRight == 31) s.SweepRight = 0;
      if (s.SweepRight > 0) s.PalettePointer = s.PalettePointer + 1;
      break;
    case 13:
      if (!s.RectMode && sweepsIdle(s) && is(key, "d", "D")) return eraseCellCommand(editor);
      break;
    case 14:
      if (sweepsIdle(s) && is(key, "r", "R")) return rectangleToggle(editor);
      break;
    case 15:
      if (sweepsIdle(s) && is(key, "b", "B")) return fillAllCommand(editor);
      if (sweepsIdle(s) && key == keys::kCtrlZ) return undoCommand(editor);
      if (sweepsIdle(s) && key == keys::kCtrlY) return redoCommand(editor);
      break;
    case 16:
      if (sweepsIdle(s) && is(key, "-", "_")) s.PalettePointer = s.PalettePointer - 1;
      if (sweepsIdle(s) && is(key, "+", "=")) s.PalettePointer = s.PalettePointer + 1;
      break;
    case 17:
      if (is(key, "o", "O")) return moveCursor(editor, -4, -4);
      if (is(key, "p", "P")) return moveCursor(editor, +4, -4);
      if (is(key, "k", "K")) return moveCursor(editor, -4, +4);
      if (is(key, "l", "L")) return moveCursor(editor, +4, +4);
      break;
    case 18: armArrowTraps(editor); break;
  }
  return Next::Step;
}

}  // namespace qor
