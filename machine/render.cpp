#include "machine/render.h"

#include <algorithm>

#include "machine/font.h"

namespace qor {
namespace {

// Each draws pixels x0 to x1 (not included) of the picture's row y into out, the whole
// row's storage. The rows are made through plain pointers: the page's first picture runs
// them in its browser's baseline code, where each call of an array's operator[] per pixel
// would stay a call.
void renderTextRow(const Screen& screen, int y, int x0, int x1, Rgb* out) {
  const Rgb* colours = standardPalette16().data();
  const int columns = screen.columns(), dy = y % 16;
  const TextCell* cells = screen.cells().data() + static_cast<size_t>(y / 16) * static_cast<size_t>(columns);
  for (int column = x0 / 8; column < (x1 + 7) / 8; ++column) {
    const TextCell& cell = cells[column];
    const std::uint8_t bits = font::kText8x16.data()[cell.ch].data()[dy];
    const Rgb ink = colours[cell.colour & 15], paper = colours[0];
    const int left = 8 * column;
    for (int dx = std::max(0, x0 - left); dx < std::min(8, x1 - left); ++dx)
      out[left + dx] = (bits >> (7 - dx)) & 1 ? ink : paper;
  }
}

void renderGraphicsRow(const Screen& screen, int y, int x0, int x1, Rgb* out) {
  const std::uint8_t* pixels = screen.pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(screen.width());
  if (screen.mode() == kMode320) {
    const Rgb* colours = defaultPalette256().data();
    for (int x = x0; x < x1; ++x) out[x] = colours[pixels[x]];
  } else {
    const Rgb* colours = standardPalette16().data();
    for (int x = x0; x < x1; ++x) out[x] = colours[pixels[x] & 15];
  }
}

// The text cursor's underline over pixels x0 to x1 of row y, where it shows there.
void drawCaret(const Screen& screen, int y, int x0, int x1, Rgb* out) {
  const int cellWidth = pictureWidth(screen) / screen.columns(), cellHeight = pictureHeight(screen) / screen.rows();
  const int row = screen.cursorRow();
  if (y < cellHeight * row - 2 || y >= cellHeight * row) return;
  const int left = cellWidth * (std::min(screen.cursorColumn(), screen.columns()) - 1);
  const Rgb colour = screen.graphics() && screen.mode() == kMode320 ? defaultPalette256()[screen.textColour()]
                                                                    : standardPalette16()[screen.textColour() & 15];
  for (int x = std::max(x0, left); x < std::min(x1, left + cellWidth); ++x) out[x] = colour;
}

}  // namespace

int pictureWidth(const Screen& screen) { return screen.graphics() ? screen.width() : 8 * screen.columns(); }
int pictureHeight(const Screen& screen) { return screen.graphics() ? screen.height() : 16 * screen.rows(); }

void renderRow(const Screen& screen, int y, bool caret, int x0, int x1, Rgb* out) {
  if (screen.graphics()) {
    renderGraphicsRow(screen, y, x0, x1, out);
  } else {
    renderTextRow(screen, y, x0, x1, out);
  }
  if (caret && screen.inputCursorShown()) drawCaret(screen, y, x0, x1, out);
}

void render(const Screen& screen, Picture& picture, bool caret) {
  picture.width = pictureWidth(screen);
  picture.height = pictureHeight(screen);
  picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
  for (int y = 0; y < picture.height; ++y)
    renderRow(screen, y, caret, 0, picture.width,
              &picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width)]);
}

}  // namespace qor
