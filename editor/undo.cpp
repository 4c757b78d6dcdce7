/*
 * Connects the painting commands with the editor's history. Before a command paints, the old
 * colours are read from the Preview and recorded; undo and redo later hand the history a painter
 * that puts colours back cell by cell. Both directions number cells by row and SpriteWidth, so
 * they must split an index alike. Recording and restoring both refresh the window title.
 */
#include "editor/undo.h"

#include "editor/painting.h"
#include "editor/preview.h"
#include "editor/screen_layout.h"
#include "editor/window_title.h"

namespace qor {
namespace {

using namespace layout;

// Paints the cell with the given index (row * SpriteWidth + column) as a command does.
auto cellPainter(Editor& editor) {
  // With a SpriteWidth of 16, index 35 is column 35 % 16 = 3 and row 35 / 16 = 2.
  return [&editor](int index, int colour) {
    const int w = editor.params.SpriteWidth;
    PaintCell(editor, {kGridOrigin + kCellSize * (index % w), kGridOrigin + kCellSize * (index / w)}, colour);
  };
}

// The colour of the cell with the given index, read from the Preview.
auto previewColour(const Editor& editor) {
  return [&editor](int index) {
    const int w = editor.params.SpriteWidth;
    return previewPixel(editor.screen, index % w, index / w);
  };
}

// The cells are already repainted when this runs, since its argument is the result of the
// history's undo or redo.
void restore(Editor& editor, SpriteHistory::Restored restored) {
  editor.state.BackgroundColour = restored.background;
  if (restored.gridRedrawn) RedrawGridLines(editor);
  showWindowTitle(editor);
}

}  // namespace

CellBlock cellBlockAt(Point at) {
  const int column = (at.x - kGridOrigin) / kCellSize, row = (at.y - kGridOrigin) / kCellSize;
  return {column, row, column, row};
}

void recordChange(Editor& editor, CellBlock block, int colour, int newBackground, bool gridRedrawn) {
  const int w = editor.params.SpriteWidth;
  // The current BackgroundColour goes in as the old one, so the command must not have changed it
  // yet.
  editor.history.record({block, colour, editor.state.BackgroundColour, newBackground, gridRedrawn}, w,
                        previewColour(editor));
  showWindowTitle(editor);
}

bool extendLastChange(Editor& editor, CellBlock block, int colour) {
  // Passed as both old and new background, so an extension cannot carry a background change.
  const int background = editor.state.BackgroundColour;
  return editor.history.extendLast({block, colour, background, background}, editor.params.SpriteWidth,
                                   previewColour(editor));
}

Next undoCommand(Editor& editor) {
  if (editor.history.canUndo()) restore(editor, editor.history.undo(cellPainter(editor)));
  return Next::Top;
}

Next redoCommand(Editor& editor) {
  if (editor.history.canRedo()) restore(editor, editor.history.redo(cellPainter(editor)));
  return Next::Top;
}

}  // namespace qor
