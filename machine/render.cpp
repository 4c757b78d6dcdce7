/*
 * Turns the screen's character cells or colour indexes into RGB pixels. The text or the graphics
 * path first sizes the picture and fills it whole; the caret is then painted over it, with its
 * cell size derived from the picture's new dimensions, so it has to come last.
 */
#include "machine/render.h"

#include "machine/font.h"

namespace qor {
namespace {

void renderText(const Screen& screen, Picture& picture) {
  const auto& colours = standardPalette16();
  picture.width = 8 * screen.columns();
  picture.height = 16 * screen.rows();
  picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const TextCell& cell = screen.cell(row, column);
      const auto& glyph = font::kText8x16[cell.ch];
      for (int dy = 0; dy < 16; ++dy) {
        Rgb* out = &picture.pixels[static_cast<size_t>((16 * (row - 1) + dy) * picture.width + 8 * (column - 1))];
        // Bit 7 is the leftmost pixel: a glyph row of 0x80 lights only dx 0. Unlit pixels take
        // colour 0.
        for (int dx = 0; dx < 8; ++dx) out[dx] = (glyph[dy] >> (7 - dx)) & 1 ? colours[cell.colour & 15] : colours[0];
      }
    }
  }
}

void renderGraphics(const Screen& screen, Picture& picture) {
  picture.width = screen.width();
  picture.height = screen.height();
  picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
  const auto& pixels = screen.pixels();
  if (screen.mode() == kMode320) {
    const auto& colours = defaultPalette256();
    for (size_t i = 0; i < pixels.size(); ++i) picture.pixels[i] = colours[pixels[i]];
  } else {
    const auto& colours = standardPalette16();
    // The mask keeps the index inside the 16 entries.
    for (size_t i = 0; i < pixels.size(); ++i) picture.pixels[i] = colours[pixels[i] & 15];
  }
}

void drawCaret(const Screen& screen, Picture& picture) {
  const int row = screen.cursorRow();
  // After a character in the last column the cursor stands at columns() + 1, which would lie
  // outside the row.
  const int column = std::min(screen.cursorColumn(), screen.columns());
  // This gives 8 x 16 cells in the text mode (640 / 80, 400 / 25) and 8 x 8 in the graphics modes.
  const int cellWidth = picture.width / screen.columns(), cellHeight = picture.height / screen.rows();
  const Rgb colour = screen.graphics() && screen.mode() == kMode320 ? defaultPalette256()[screen.textColour()]
                                                                    : standardPalette16()[screen.textColour() & 15];
  // The underline is the cell's two lowest pixel rows: 14 and 15 in text, 6 and 7 in graphics.
  for (int dy = cellHeight - 2; dy < cellHeight; ++dy)
    for (int dx = 0; dx < cellWidth; ++dx)
      picture.pixels[static_cast<size_t>((cellHeight * (row - 1) + dy) * picture.width + cellWidth * (column - 1) + dx)] =
          colour;
}

}  // namespace

void render(const Screen& screen, Picture& picture, bool caret) {
  if (screen.graphics()) {
    renderGraphics(screen, picture);
  } else {
    renderText(screen, picture);
  }
  if (caret && screen.inputCursorShown()) drawCaret(screen, picture);
}

}  // namespace qor
