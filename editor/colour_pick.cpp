#include "editor/colour_pick.h"

#include "editor/painting.h"
#include "editor/preview.h"
#include "editor/screen_layout.h"

namespace qor {

using namespace layout;

void jumpPalettePointer(Editor& editor, int to) {
  Screen& screen = editor.screen;
  const int p = editor.state.PalettePointer;
  if (to == p) return;
  for (const int x : {p, p + 2}) screen.line(x, kStripBottom, x, kStripTop, x - 3);
  screen.line(p, kStripTop - 1, p + 2, kStripTop - 1, 0);
  screen.line(p, kStripBottom + 1, p + 2, kStripBottom + 1, 0);
  for (int x = 3 + kStripColours; x <= to - 2; ++x) screen.line(x, kStripBottom, x, kStripTop, x - 3);
  // The DrawColour's number is printed over the last one later in the pass: one with
  // fewer digits would leave the last one's beside it, where one-step moves leave blanks.
  locate(screen, kDrawColourNumber);
  screen.print("     ");
  editor.state.PalettePointer = to;
}

void pickColourOf(Editor& editor, Point at) {
  const Cell cell = cellOfCorner(at);
  jumpPalettePointer(editor, previewPixel(editor.screen, cell.column, cell.row) + 2);
}

Next pickCommand(Editor& editor) {
  if (const auto cell = commandCell(editor)) pickColourOf(editor, *cell);
  return Next::Step;
}

}  // namespace qor
