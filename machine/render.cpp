#include "machine/render.h"

#include <algorithm>

#include "machine/font.h"

namespace qor {
namespace {

// The rows are made through plain pointers: the page's first picture runs them in its
// browser's baseline code, where each call of an array's operator[] per pixel would
// stay a call.
void renderTextRow(const Screen& screen, int y, Rgb* out) {
  const Rgb* colours = standardPalette16().data();
  const int columns = screen.columns(), dy = y % 16;
  const TextCell* cell = screen.cells().data() + static_cast<size_t>(y / 16) * static_cast<size_t>(columns);
  for (int column = 0; column < columns; ++column, ++cell, out += 8) {
    const std::uint8_t bits = font::kText8x16.data()[cell->ch].data()[dy];
    const Rgb ink = colours[cell->colour & 15], paper = colours[0];
    for (int dx = 0; dx < 8; ++dx) out[dx] = (bits >> (7 - dx)) & 1 ? ink : paper;
  }
}

void renderGraphicsRow(const Screen& screen, int y, Rgb* out) {
  const int width = screen.width();
  const std::uint8_t* pixels = screen.pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(width);
  if (screen.mode() == kMode320) {
    const Rgb* colours = defaultPalette256().data();
    for (int x = 0; x < width; ++x) out[x] = colours[pixels[x]];
  } else {
    const Rgb* colours = standardPalette16().data();
    for (int x = 0; x < width; ++x) out[x] = colours[pixels[x] & 15];
  }
}

// The text cursor's underline over row y, where it shows there.
void drawCaret(const Screen& screen, int y, int width, Rgb* out) {
  const int cellWidth = width / screen.columns(), cellHeight = pictureHeight(screen) / screen.rows();
  const int row = screen.cursorRow();
  if (y < cellHeight * row - 2 || y >= cellHeight * row) return;
  const int column = std::min(screen.cursorColumn(), screen.columns());
  const Rgb colour = screen.graphics() && screen.mode() == kMode320 ? defaultPalette256()[screen.textColour()]
                                                                    : standardPalette16()[screen.textColour() & 15];
  std::fill_n(out + cellWidth * (column - 1), cellWidth, colour);
}

}  // namespace

int pictureWidth(const Screen& screen) { return screen.graphics() ? screen.width() : 8 * screen.columns(); }
int pictureHeight(const Screen& screen) { return screen.graphics() ? screen.height() : 16 * screen.rows(); }

void renderRow(const Screen& screen, int y, bool caret, Rgb* out) {
  if (screen.graphics()) {
    renderGraphicsRow(screen, y, out);
  } else {
    renderTextRow(screen, y, out);
  }
  if (caret && screen.inputCursorShown()) drawCaret(screen, y, pictureWidth(screen), out);
}

void render(const Screen& screen, Picture& picture, bool caret) {
  picture.width = pictureWidth(screen);
  picture.height = pictureHeight(screen);
  picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
  for (int y = 0; y < picture.height; ++y)
    renderRow(screen, y, caret, &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width)]);
}

}  // namespace qor
