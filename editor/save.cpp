#include "editor/save.h"

#include <cstdio>

#include "editor/screen_layout.h"
#include "editor/window_title.h"
#include "machine/cp866.h"
#include "spritefile/basic_export.h"

namespace qor {
namespace {

constexpr int kLabelRow = 22, kLabelColumn = 33;

void showLabel(Screen& screen, const char* text, int colour) {
  screen.locate(kLabelRow, kLabelColumn);
  screen.setTextColour(colour);
  screen.print(text, true);
}

// The Sprite as the Preview shows it, scanned row by row.
Sprite previewSprite(const Editor& editor) {
  const RunParameters& p = editor.params;
  Sprite sprite{p.SpriteWidth, p.SpriteHeight, p.XVarName, p.YVarName, editor.state.BackgroundColour, {}};
  sprite.pixels.reserve(static_cast<size_t>(p.SpriteWidth * p.SpriteHeight));
  for (int sy = layout::kPreviewY; sy <= 50 + p.SpriteHeight; ++sy)
    for (int sx = layout::kPreviewX; sx <= 255 + p.SpriteWidth; ++sx)
      sprite.pixels.push_back(static_cast<std::uint8_t>(editor.screen.pixel(sx, sy)));
  return sprite;
}

void writeSprite(Editor& editor) {
  Files& files = editor.machine.files;
  const std::vector<std::string> lines = programLines(previewSprite(editor));
  files.openOutput(editor.params.OutputFileName, OpenFor::ReplaceWhole);
  for (const std::string& line : lines) files.print(line, true);
  files.closeAll();
}

}  // namespace

Next saveSprite(Editor& editor) {
  Screen& screen = editor.screen;
  const int colour = screen.textColour();
  showLabel(screen, "SAVING", colour);
  // The label is on the window before the file work, which slow storage can make long.
  editor.machine.show();
  try {
    writeSprite(editor);
    showLabel(screen, "SAVING", 0);
    editor.saveFailure.clear();
    editor.history.markSaved();
  } catch (const FileError& error) {
    showLabel(screen, "FAILED", layout::kMarkColour);
    editor.saveFailure = error.reason();
    const std::string name = cp866::toUtf8(editor.params.OutputFileName);
    std::fprintf(stderr, "qor: cannot save %s: %s\n", name.c_str(), error.reason().c_str());
  }
  showWindowTitle(editor);
  screen.setTextColour(colour);
  return Next::Top;
}

}  // namespace qor
