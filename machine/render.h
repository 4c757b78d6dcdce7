#pragma once
#include <vector>

#include "machine/palette.h"
#include "machine/screen.h"

namespace qor {

// The screen as a person sees it, one colour a pixel: the graphics modes at their own
// size, the text mode as 640 x 400 with 8 x 16 character cells.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
};

// Draws the screen into picture, reusing its storage. With caret set, the text cursor
// is shown as an underline in the cell where line input types.
void render(const Screen& screen, Picture& picture, bool caret = false);
// The picture's size for the screen, and pixels x0 to x1 (not included) of its row y
// drawn into out[x0] to out[x1 - 1] (out holding the row's pictureWidth pixels).
int pictureWidth(const Screen& screen);
int pictureHeight(const Screen& screen);
void renderRow(const Screen& screen, int y, bool caret, int x0, int x1, Rgb* out);

}  // namespace qor
