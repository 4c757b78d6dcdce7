// The first stage of a pass: the status texts, the key read and the dispatch.
#include "editor/status_stage.h"

#include <string>

#include "editor/colour_pick.h"
#include "editor/exit_confirmation.h"
#include "editor/movement.h"
#include "editor/painting.h"
#include "editor/pointer.h"
#include "editor/rectangle.h"
#include "editor/save.h"
#include "editor/screen_layout.h"
#include "editor/sprite_tools.h"
#include "editor/undo.h"
#include "machine/keys.h"

namespace qor {
namespace {

// Compares whole key strings, so the empty key of a pass without a press matches no pair, and
// neither do the longer strings of special keys.
bool is(const std::string& key, const char* a, const char* b) { return key == a || key == b; }

}  // namespace

// Printed in RectMode too, unlike the two cursor numbers.
Next printFmFlag(Editor& editor) {
  locate(editor.screen, layout::kFmFlagNumber);
  editor.screen.setTextColour(7);
  editor.screen.printNumber(editor.state.FmFlag, true);
  return Next::Step;
}

Next printCursorColumn(Editor& editor) {
  const EditorState& s = editor.state;
  // A cell is 4 pixels wide and the first starts at x = 4, so x = 12 prints column 2. RectMode
  // leaves the number on the screen untouched.
  if (!s.RectMode)
    locate(editor.screen, layout::kCursorColumnNumber), editor.screen.printNumber((s.Cursor.x - 4) / 4, true);
  return Next::Step;
}

Next printCursorRow(Editor& editor) {
  const EditorState& s = editor.state;
  // The same sum as for the column: y = 4 prints row 0.
  if (!s.RectMode)
    locate(editor.screen, layout::kCursorRowNumber), editor.screen.printNumber((s.Cursor.y - 4) / 4, true);
  return Next::Step;
}

// Suspends the pass until the machine answers, then leaves the answer in LastKey and pointer,
// which the later steps test without reading again. A step that needs this pass's key must
// therefore run after this one.
Task<Next> readTheKey(Editor& editor) {
  // Comes before the wait because the screen may be shown during it, and the zoomed view depends
  // on where the Cursor is now.
  editor.machine.reportViewPieces(layout::viewPieces(editor.params, editor.state.Cursor));
  Input input = co_await editor.machine.readInput();
  editor.state.LastKey = std::move(input.key);
  editor.pointer = input.pointer;
  const std::string& key = editor.state.LastKey;
  // An empty key leaves a pointer stroke going, so passes that read no key do not break up a drag.
  if (!key.empty()) endPointerStroke(editor);
  // Any key but e and c disarms the ellipse they arm, and then acts as it always does.
  if (!key.empty() && !is(key, "e", "E") && !is(key, "c", "C")) editor.armedShape = Shape::None;
  // The keys' help; the key that ends it is thrown away, and the pass goes on with F1,
  // which matches no command.
  if (editor.state.LastKey == keys::kF1) co_await editor.machine.help();
  // The view's switch; the pass goes on with z, which matches no command.
  if (layout::switchesView(editor.state.LastKey)) editor.machine.chooseZoomedView(!editor.machine.zoomedViewChosen());
  co_return Next::Step;
}

// One step: the decrement and the wrap-around are never split.
Next toggleFmFlag(Editor& editor) {
  EditorState& s = editor.state;
  if (!s.RectMode) {
    // FmFlag alternates: 1 becomes 0, while 0 becomes -1 and is turned into 1 by the next line.
    if (sweepsIdle(s) && is(s.LastKey, "f", "F")) s.FmFlag = s.FmFlag - 1;
    if (s.FmFlag < 0) s.FmFlag = 1;
  }
  return Next::Step;
}

Task<Next> dispatchExit(Editor& editor) {
  // Needs no idle sweep and no particular mode. What confirmExit returns decides how the pass goes
  // on.
  if (editor.state.LastKey == keys::kEscape) co_return co_await confirmExit(editor);
  co_return Next::Step;
}

Next dispatchRectangleFill(Editor& editor) {
  if (editor.state.RectMode && editor.state.LastKey == " ") return rectangleFill(editor);
  return Next::Step;
}

Next dispatchPaint(Editor& editor) {
  // RectMode is not tested here; whether a Space in that mode also gets this far depends on what
  // rectangleFill returned.
  if (sweepsIdle(editor.state) && editor.state.LastKey == " ") return paintCellCommand(editor);
  return Next::Step;
}

Task<Next> dispatchSave(Editor& editor) {
  if (is(editor.state.LastKey, "s", "S")) co_return co_await saveSprite(editor);
  co_return Next::Step;
}

// Sets the counters that the two sweep steps advance: below zero for a sweep to the left, above
// zero for one to the right. Pressing the key again during its sweep starts the count anew.
Next startSweep(Editor& editor) {
  EditorState& s = editor.state;
  if (is(s.LastKey, ",", "<")) s.SweepLeft = -1;
  if (is(s.LastKey, ".", ">")) s.SweepRight = 1;
  return Next::Step;
}

Next stepLeftSweep(Editor& editor) {
  EditorState& s = editor.state;
  if (s.SweepLeft < 0) s.SweepLeft = s.SweepLeft - 1;
  // Ends the sweep before the move below is tested. From -1 the counter passes through -2 to -30,
  // moving PalettePointer 29 times, and the 30th call resets it without a move; testing the move
  // first would add one more.
  if (s.SweepLeft == -31) s.SweepLeft = 0;
  if (s.SweepLeft < 0) s.PalettePointer = s.PalettePointer - 1;
  return Next::Step;
}

Next stepRightSweep(Editor& editor) {
  EditorState& s = editor.state;
  if (s.SweepRight > 0) s.SweepRight = s.SweepRight + 1;
  // Mirrors the left sweep: 2 to 30 give 29 moves, and 31 becomes 0 without one.
  if (s.SweepRight == 31) s.SweepRight = 0;
  if (s.SweepRight > 0) s.PalettePointer = s.PalettePointer + 1;
  return Next::Step;
}

Next dispatchErase(Editor& editor) {
  const EditorState& s = editor.state;
  // Erasing is refused in RectMode and while a sweep runs.
  if (!s.RectMode && sweepsIdle(s) && is(s.LastKey, "d", "D")) return eraseCellCommand(editor);
  return Next::Step;
}

Next dispatchRectangleToggle(Editor& editor) {
  if (sweepsIdle(editor.state) && is(editor.state.LastKey, "r", "R")) return rectangleToggle(editor);
  return Next::Step;
}

Next dispatchFillAndHistory(Editor& editor) {
  const EditorState& s = editor.state;
  if (sweepsIdle(s) && is(s.LastKey, "b", "B")) return fillAllCommand(editor);
  // undoCommand and redoCommand return Next::Top even when there is nothing to take back or
  // remake, so the rest of the pass is skipped either way.
  if (sweepsIdle(s) && s.LastKey == keys::kCtrlZ) return undoCommand(editor);
  if (sweepsIdle(s) && s.LastKey == keys::kCtrlY) return redoCommand(editor);
  return Next::Step;
}

Next dispatchPickFillAndEllipse(Editor& editor) {
  const EditorState& s = editor.state;
  if (!sweepsIdle(s)) return Next::Step;
  if (is(s.LastKey, "i", "I")) return pickCommand(editor);
  if (is(s.LastKey, "g", "G")) return floodFillCommand(editor);
  // readTheKey keeps armedShape for e and c alone, so a second press still finds the shape the
  // first one armed; for i and g it is already None here.
  if (is(s.LastKey, "e", "E")) return ellipseCommand(editor, false);
  if (is(s.LastKey, "c", "C")) return ellipseCommand(editor, true);
  return Next::Step;
}

Next dispatchMirrorFlipAndShift(Editor& editor) {
  const EditorState& s = editor.state;
  if (!sweepsIdle(s)) return Next::Step;
  if (is(s.LastKey, "h", "H")) return mirrorCommand(editor);
  if (is(s.LastKey, "v", "V")) return flipCommand(editor);
  // The two numbers are the column and row steps, with rows counted downwards, so up is -1.
  if (s.LastKey == keys::kCtrlLeft) return shiftCommand(editor, -1, 0);
  if (s.LastKey == keys::kCtrlRight) return shiftCommand(editor, +1, 0);
  if (s.LastKey == keys::kCtrlUp) return shiftCommand(editor, 0, -1);
  if (s.LastKey == keys::kCtrlDown) return shiftCommand(editor, 0, +1);
  return Next::Step;
}

Next dispatchColourKeys(Editor& editor) {
  EditorState& s = editor.state;
  // One step a press, and none during a sweep, which moves PalettePointer by itself.
  if (sweepsIdle(s) && is(s.LastKey, "-", "_")) s.PalettePointer = s.PalettePointer - 1;
  if (sweepsIdle(s) && is(s.LastKey, "+", "=")) s.PalettePointer = s.PalettePointer + 1;
  return Next::Step;
}

Next dispatchDiagonalMoves(Editor& editor) {
  const std::string& key = editor.state.LastKey;
  // Four pixels are one cell, so each key moves one column and one row: o up left, p up right, k
  // down left, l down right. Sweeps do not block these moves.
  if (is(key, "o", "O")) return moveCursor(editor, -4, -4);
  if (is(key, "p", "P")) return moveCursor(editor, +4, -4);
  if (is(key, "k", "K")) return moveCursor(editor, -4, +4);
  if (is(key, "l", "L")) return moveCursor(editor, +4, +4);
  return Next::Step;
}

// Gives armArrowTraps the form of a step, after which the pass simply goes on.
Next armTheArrowTraps(Editor& editor) {
  armArrowTraps(editor);
  return Next::Step;
}

}  // namespace qor
