#include "editor/screen_layout.h"

#include "editor/command_loop.h"
#include "editor/movement.h"
#include "editor/window_title.h"

namespace qor {

using namespace layout;

void RedrawGridLines(Editor& editor, const std::function<void()>& afterHorizontalLine) {
  const int gw = editor.params.GW(), gh = editor.params.GH();
  for (int gx = kGridOrigin; gx <= gw + 4; gx += kCellSize) editor.screen.line(gx, 4, gx, gh + 4, kGridColour);
  for (int gy = kGridOrigin; gy <= gh + 4; gy += kCellSize) {
    editor.screen.line(4, gy, gw + 4, gy, kGridColour);
    if (afterHorizontalLine) afterHorizontalLine();
  }
}

void drawEditorFrame(Editor& editor) {
  Screen& screen = editor.screen;
  const int gw = editor.params.GW(), gh = editor.params.GH();
  screen.setTextColour(7);
  screen.locate(4, 33);
  screen.print("FM", true);
  screen.fillBox(0, 0, gw + 8, gh + 8, kGridColour);
  screen.fillBox(4, 4, gw + 4, gh + 4, 0);
  RedrawGridLines(editor);
  screen.box(255, 50, 256 + editor.params.SpriteWidth, 51 + editor.params.SpriteHeight, kGridColour);
  editor.state.Cursor = {4, 4};
  editor.state.PalettePointer = 2;
  screen.box(255, 98, 279, 128, kGridColour);
  screen.box(255, 130, 279, 160, kGridColour);
  for (int x = 3, c = 0; c != kStripColours; ++x, ++c) screen.line(x, kStripBottom, x, kStripTop, c);
}

void drawStartSprite(Editor& editor, const std::vector<std::uint8_t>& pixels) {
  const int width = editor.params.SpriteWidth;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int dx = static_cast<int>(i) % width, dy = static_cast<int>(i) / width;
    PaintCell(editor, {kGridOrigin + kCellSize * dx, kGridOrigin + kCellSize * dy}, pixels[i]);
  }
}

void DrawEditorScreen(Machine& machine, Run& run) {
  Editor editor(machine, run);
  drawEditorFrame(editor);
  drawStartSprite(editor, run.StartSprite);
  showWindowTitle(editor);
  CommandLoop(machine, run);
}

}  // namespace qor
