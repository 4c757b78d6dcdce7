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
  return [&editor](int index, int colour) {
    const int w = editor.params.SpriteWidth;
    PaintCell(editor, {kGridOrigin + kCellSize * (index % w), kGridOrigin + kCellSize * (index / w)}, colour);
  };
}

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
  const Screen& screen = editor.screen;
  editor.history.record({block, colour, editor.state.BackgroundColour, newBackground, gridRedrawn}, w,
                        [&](int index) { return previewPixel(screen, index % w, index / w); });
  showWindowTitle(editor);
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
