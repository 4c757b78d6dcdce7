// The second stage of a pass: the limits, the cursor marks, the palette pointer, the
// swatches and the colour numbers.
#include "editor/clamp_and_redraw.h"

#include "editor/screen_layout.h"

namespace qor {
namespace {

using namespace layout;

void clamp(Editor& editor) {
  EditorState& s = editor.state;
  const int reach = s.RectMode ? 4 : 0;
  if (s.Cursor.x < 4) s.Cursor.x = 4;
  if (s.Cursor.x > editor.params.GW() + reach) s.Cursor.x = editor.params.GW() + reach;
  if (s.Cursor.y < 4) s.Cursor.y = 4;
  if (s.Cursor.y > editor.params.GH() + reach) s.Cursor.y = editor.params.GH() + reach;
  if (s.PalettePointer < 2) s.PalettePointer = 2;
  if (s.PalettePointer > 257) s.PalettePointer = 257;
}

void rubberBand(Editor& editor) {
  EditorState& s = editor.state;
  if (!s.LastKey.empty())
    editor.screen.box(s.RectAnchor.x, s.RectAnchor.y, s.RectLastCorner.x, s.RectLastCorner.y, kGridColour);
  editor.screen.box(s.RectAnchor.x, s.RectAnchor.y, s.Cursor.x, s.Cursor.y, kMarkColour);
  s.RectLastCorner = s.Cursor;
}

// The box on the Cursor's cell, and the grid lines of the eight neighbouring cells
// redrawn so that the box a one-cell move left behind disappears.
void cursorBox(Editor& editor) {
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
void pointerBox(Editor& editor) {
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

void cellColourNumber(Editor& editor) {
  Screen& screen = editor.screen;
  const int x = editor.state.Cursor.x, y = editor.state.Cursor.y;
  locate(screen, kCellColourNumber);
  if (screen.pixel(x + 1, y + 1) < 100) {
    screen.printNumber(screen.pixel(x + 1, y + 1));
    screen.print(" ", true);
  }
  if (screen.pixel(x + 1, y + 1) >= 100) screen.printNumber(screen.pixel(x + 1, y + 1), true);
}

}  // namespace

Next clampToLimits(Editor& editor) {
  clamp(editor);
  return Next::Step;
}

Next drawRubberBand(Editor& editor) {
  if (editor.state.RectMode) rubberBand(editor);
  return Next::Step;
}

Next drawCursorBox(Editor& editor) {
  if (!editor.state.RectMode) cursorBox(editor);
  return Next::Step;
}

Next drawPointerBox(Editor& editor) {
  pointerBox(editor);
  return Next::Step;
}

Next pickDrawColour(Editor& editor) {
  EditorState& s = editor.state;
  s.DrawColour = editor.screen.pixel(s.PalettePointer + 1, 180);
  return Next::Step;
}

Next fillDrawSwatch(Editor& editor) {
  fill(editor.screen, kDrawSwatch, editor.state.DrawColour);
  return Next::Step;
}

Next fillCellSwatch(Editor& editor) {
  const EditorState& s = editor.state;
  if (!s.RectMode) fill(editor.screen, kCellSwatch, editor.screen.pixel(s.Cursor.x + 1, s.Cursor.y + 1));
  return Next::Step;
}

Next printDrawColour(Editor& editor) {
  locate(editor.screen, kDrawColourNumber);
  editor.screen.setTextColour(7);
  editor.screen.printNumber(editor.state.DrawColour, true);
  return Next::Step;
}

Next printCellColour(Editor& editor) {
  if (!editor.state.RectMode) cellColourNumber(editor);
  return Next::Step;
}

}  // namespace qor
