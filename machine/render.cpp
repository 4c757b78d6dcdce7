#include "machine/render.h"

#include <algorithm>

#include "machine/font.h"

namespace qor {
namespace {

void renderTextRow(const Screen& screen, int y, Rgb* out) {
  const auto& colours = standardPalette16();
  const int row = y / 16 + 1, dy = y % 16;
  for (int column = 1; column <= screen.columns(); ++column, out += 8) {
    const TextCell& cell = screen.cell(row, column);
    const std::uint8_t bits = font::kText8x16[cell.ch][dy];
    for (int dx = 0; dx < 8; ++dx) out[dx] = (bits >> (7 - dx)) & 1 ? colours[cell.colour & 15] : colours[0];
  }
}

void renderGraphicsRow(const Screen& screen, int y, Rgb* out) {
  const std::uint8_t* pixels = &screen.pixels()[static_cast<size_t>(y) * static_cast<size_t>(screen.width())];
  if (screen.mode() == kMode320) {
    const auto& colours = defaultPalette256();
    for (int x = 0; x < screen.width(); ++x) out[x] = colours[pixels[x]];
  } else {
    const auto& colours = standardPalette16();
    for (int x = 0; x < screen.width(); ++x) out[x] = colours[pixels[x] & 15];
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
