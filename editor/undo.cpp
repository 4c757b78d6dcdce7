/*
 * Takes back or remakes a change by having the history repaint cells through cellPainter, after
 * which restore brings the background colour, grid lines and title into line. Both commands send
 * the pass back to its top.
 */
#include "editor/undo.h"

#include "editor/painting.h"
#include "editor/screen_layout.h"
#include "editor/window_title.h"

namespace qor {
namespace {

using namespace layout;

// Paints the cell with the given index (row * SpriteWidth + column) as a command does.
auto cellPainter(Editor& editor) {
  return [&editor](int index, int colour) {
    const int w = editor.params.SpriteWidth;
    // With a SpriteWidth of 16, index 17 is column 1 of row 1.
    PaintCell(editor, {kGridOrigin + kCellSize * (index % w), kGridOrigin + kCellSize * (index / w)}, colour);
  };
}

void restore(Editor& editor, SpriteHistory::Restored restored) {
  editor.state.BackgroundColour = restored.background;
  if (restored.gridRedrawn) RedrawGridLines(editor);
  showWindowTitle(editor);
}

}  // namespace

Next undoCommand(Editor& editor) {
  // The cells are painted while the argument is evaluated, so restore draws the grid lines after
  // them.
  if (editor.history.canUndo()) restore(editor, editor.history.undo(cellPainter(editor)));
  return Next::Top;
}

Next redoCommand(Editor& editor) {
  if (editor.history.canRedo()) restore(editor, editor.history.redo(cellPainter(editor)));
  return Next::Top;
}

}  // namespace qor
