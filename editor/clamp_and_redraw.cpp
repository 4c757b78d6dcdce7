// The second stage of a pass: the limits, the cursor marks, the palette pointer, the
// swatches and the colour numbers.
#include <algorithm>

#include "editor/command_loop.h"
#include "editor/screen_layout.h"

namespace qor {
namespace {

using namespace layout;

void clampToLimits(Editor& editor) {
  EditorState& s = editor.state;
  const int reach = s.RectMode ? 4 : 0;
  if (s.Cursor.x < 4) s.Cursor.x = 4;
  if (s.Cursor.x > editor.params.GW() + reach) s.Cursor.x = editor.params.GW() + reach;
  if (s.Cursor.y < 4) s.Cursor.y = 4;
  if (s.Cursor.y > editor.params.GH() + reach) s.Cursor.y = editor.params.GH() + reach;
  if (s.PalettePointer < 2) s.PalettePointer = 2;
  if (s.PalettePointer > 257) s.PalettePointer = 257;
}

void drawRubberBand(Editor& editor) {
  EditorState& s = editor.state;
  if (!s.LastKey.empty())
    editor.screen.box(s.RectAnchor.x, s.RectAnchor.y, s.RectLastCorner.x, s.RectLastCorner.y, kGridColour);
  editor.screen.box(s.RectAnchor.x, s.RectAnchor.y, s.Cursor.x, s.Cursor.y, kMarkColour);
  s.RectLastCorner = s.Cursor;
}

// The box on the Cursor's cell, and the grid lines of the eight neighbouring cells
// redrawn so that the box a one-cell move left behind disappears.
void drawCursorBox(Editor& editor) {
  Screen& screen = editor.screen;
  const int x = editor.state.Cursor.x, y = editor.state.Cursor.y;
  screen.box(x, y, x + 4, y + 4, kMarkColour);
  screen.box(x - 4, y - 4, x + 8, y + 8, kGridColour);
  screen.line(x, y - 1, x, y - 4, kGridColour);
  screen.line(x - 1, y, x - 4, y, kGridColour);
  screen.line(x + 4, y - 1, x + 4, y - 4, kGridColour);
  screen.line(x + 5, y, x + 8, y, kGridColour);
  screen.line(x - 1, y + 4, x - 4, y + 4, kGridColour);
  screen.line(x, y + 5, x, y + 8, kGridColour);
  screen.line(x + 5, y + 4, x + 8, y + 4, kGridColour);
  screen.line(x + 4, y + 5, x + 4, y + 8, kGridColour);
}

// The PointerBox, with the strip lines beside it redrawn by the strip's rule (colour
// x - 3) and the ends of the previous box's top and bottom blackened.
void drawPointerBox(Editor& editor) {
  Screen& screen = editor.screen;
  const int p = editor.state.PalettePointer;
  screen.box(p, 191, p + 2, 178, kGridColour);
  screen.line(p + 1, kStripBottom, p + 1, kStripTop, p - 2);
  screen.line(p - 1, 191, p - 2, 191, 0);
  screen.line(p + 3, 191, p + 4, 191, 0);
  screen.line(p - 1, 178, p - 3, 178, 0);
  screen.line(p + 3, 178, p + 4, 178, 0);
  screen.line(p - 1, kStripBottom, p - 1, kStripTop, p - 4);
  if (p < 257) screen.line(p + 3, kStripBottom, p + 3, kStripTop, p);
}

void printCellColour(Editor& editor) {
  Screen& screen = editor.screen;
  const int x = editor.state.Cursor.x, y = editor.state.Cursor.y;
  screen.locate(19, 36);
  if (screen.pixel(x + 1, y + 1) < 100) {
    screen.printNumber(screen.pixel(x + 1, y + 1));
    screen.print(" ", true);
  }
  if (screen.pixel(x + 1, y + 1) >= 100) screen.printNumber(screen.pixel(x + 1, y + 1), true);
}

}  // namespace

Next runClampAndRedrawStep(Editor& editor, int step) {
  Screen& screen = editor.screen;
  EditorState& s = editor.state;
  switch (step) {
    case 19: clampToLimits(editor); break;
    case 20:
      if (s.RectMode) drawRubberBand(editor);
      break;
    case 21:
      if (!s.RectMode) drawCursorBox(editor);
      break;
    case 22: drawPointerBox(editor); break;
    case 23: s.DrawColour = screen.pixel(s.PalettePointer + 1, 180); break;
    case 24: screen.fillBox(256, 99, 278, 127, s.DrawColour); break;
    case 25:
      if (!s.RectMode) screen.fillBox(256, 131, 278, 159, screen.pixel(s.Cursor.x + 1, s.Cursor.y + 1));
      break;
    case 26:
      screen.locate(15, 36);
      screen.setTextColour(7);
      screen.printNumber(s.DrawColour, true);
      break;
    case 27:
      if (!s.RectMode) printCellColour(editor);
      break;
  }
  return Next::Step;
}

}  // namespace qor
