/*
 * Draws the fixed parts of the editor screen and works out which parts of it the zoomed view
 * shows. drawEditorFrame paints in layers, later ones over earlier ones, and also sets the
 * starting Cursor and PalettePointer. RedrawGridLines is kept apart so that commands can restore
 * the grid later.
 */
#include "editor/screen_layout.h"

namespace qor {

using namespace layout;

ViewPieces layout::viewPieces(const RunParameters& p, Point cursor) {
  const Rect frame = gridFrame(p);
  return {{frame.left, frame.top, frame.right, frame.bottom},
          {kDrawSwatchOutline.left, 0, 319, 199},
          {2, kStripTop - 1, 259, kStripBottom + 1},  // the PointerBox at p = 2 to 257
          {cursor.x, cursor.y, cursor.x + kCellSize, cursor.y + kCellSize}};
}

void outline(Screen& screen, Rect r, int colour) { screen.box(r.left, r.top, r.right, r.bottom, colour); }

void fill(Screen& screen, Rect r, int colour) { screen.fillBox(r.left, r.top, r.right, r.bottom, colour); }

void locate(Screen& screen, TextPlace place) { screen.locate(place.row, place.column); }

void RedrawGridLines(Editor& editor, const std::function<void()>& afterHorizontalLine) {
  const int gw = editor.params.GW(), gh = editor.params.GH();
  // Both edges get a line: with GW() at 64 they stand at x = 4, 8 and so on up to 68, one more
  // than the columns.
  for (int gx = kGridOrigin; gx <= gw + 4; gx += kCellSize) editor.screen.line(gx, 4, gx, gh + 4, kGridColour);
  for (int gy = kGridOrigin; gy <= gh + 4; gy += kCellSize) {
    editor.screen.line(4, gy, gw + 4, gy, kGridColour);
    if (afterHorizontalLine) afterHorizontalLine();
  }
}

void drawEditorFrame(Editor& editor) {
  Screen& screen = editor.screen;
  screen.setTextColour(7);
  locate(screen, kFmLabel);
  screen.print("FM", true);
  fill(screen, gridFrame(editor.params), kGridColour);
  // Filling the inside over the whole frame leaves a border of grid colour four pixels wide.
  fill(screen, cellGridInside(editor.params), 0);
  RedrawGridLines(editor);
  outline(screen, previewFrame(editor.params), kGridColour);
  editor.state.Cursor = {4, 4};
  editor.state.PalettePointer = 2;
  outline(screen, kDrawSwatchOutline, kGridColour);
  outline(screen, kCellSwatchOutline, kGridColour);
  // Colour 0 stands at x = 3 and colour 249 at x = 252.
  for (int x = 3, c = 0; c != kStripColours; ++x, ++c) screen.line(x, kStripBottom, x, kStripTop, c);
}

}  // namespace qor
