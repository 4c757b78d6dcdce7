/*
 * Hands the undo history what a command is about to paint, with a reader that fetches old colours
 * from the Preview, so each call must come before the painting.
 */
#include "editor/change_record.h"

#include "editor/preview.h"
#include "editor/screen_layout.h"
#include "editor/window_title.h"

namespace qor {
namespace {

using namespace layout;

// The colour of the cell with the given index, read from the Preview.
auto previewColour(const Editor& editor) {
  return [&editor](int index) {
    // Cells are numbered row by row: at width 60, index 125 is column 5, row 2.
    const int w = editor.params.SpriteWidth;
    return previewPixel(editor.screen, index % w, index / w);
  };
}

}  // namespace

CellBlock cellBlockAt(Point at) {
  const int column = (at.x - kGridOrigin) / kCellSize, row = (at.y - kGridOrigin) / kCellSize;
  return {column, row, column, row};
}

void recordChange(Editor& editor, CellBlock block, int colour, int newBackground, bool gridRedrawn) {
  const int w = editor.params.SpriteWidth;
  // The old background is taken from the state here, so the caller must assign the new one only
  // afterwards.
  editor.history.record({block, colour, editor.state.BackgroundColour, newBackground, gridRedrawn}, w,
                        previewColour(editor));
  showWindowTitle(editor);
}

void recordCells(Editor& editor, const std::vector<CellColour>& cells) {
  editor.history.record(cells, editor.state.BackgroundColour, previewColour(editor));
  showWindowTitle(editor);
}

bool extendLastChange(Editor& editor, CellBlock block, int colour) {
  const int background = editor.state.BackgroundColour;
  // The same background is passed as old and new, because an extension leaves it unchanged.
  return editor.history.extendLast({block, colour, background, background}, editor.params.SpriteWidth,
                                   previewColour(editor));
}

}  // namespace qor
