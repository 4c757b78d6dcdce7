/*
 * Saves the sprite as a BASIC program by reading its pixels back from the Preview on the screen,
 * with a label showing the progress.
 */
#include "export/save.h"

#include "editor/screen_layout.h"
#include "export/basic_export.h"

namespace qor {
namespace {

constexpr int kLabelRow = 22, kLabelColumn = 33;

void showLabel(Screen& screen, const char* text, int colour) {
  screen.locate(kLabelRow, kLabelColumn);
  screen.setTextColour(colour);
  screen.print(text, true);
}

void writeSprite(Editor& editor) {
  Files& files = editor.machine.files;
  const Screen& screen = editor.screen;
  const RunParameters& p = editor.params;
  const int background = editor.state.BackgroundColour;
  files.openOutput(p.OutputFileName, OpenFor::ReplaceWhole);
  files.print(kModeLine, true);
  files.print(backgroundLine(p, background), true);
  int sx = layout::kPreviewX, sy = layout::kPreviewY;
  for (;;) {
    // The filled box has already drawn the background colour, so only other pixels need a line.
    if (screen.pixel(sx, sy) != background)
      files.print(pixelLine(p, sx - layout::kPreviewX, sy - layout::kPreviewY, screen.pixel(sx, sy)), true);
    sx = sx + 1;
    // With a SpriteWidth of 16, x = 271 is the last column read and 272 starts the next row. The
    // literal bounds depend on where the Preview lies.
    if (sx > 255 + p.SpriteWidth) sy = sy + 1, sx = layout::kPreviewX;
    if (sy > 50 + p.SpriteHeight) break;
  }
  // The output reaches the file here, so a late failure is still thrown inside saveSprite's try.
  files.closeAll();
}

}  // namespace

Next saveSprite(Editor& editor) {
  Screen& screen = editor.screen;
  const int colour = screen.textColour();
  showLabel(screen, "SAVING", colour);
  try {
    writeSprite(editor);
    showLabel(screen, "SAVING", 0);
  } catch (const FileError&) {
    showLabel(screen, "FAILED", layout::kMarkColour);
  }
  screen.setTextColour(colour);
  return Next::Top;
}

}  // namespace qor
