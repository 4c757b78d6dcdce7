// The picture of the screen, drawn a part of a row at a time.
#include "machine/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace qor {
namespace {

// A part of a row is what the whole picture shows there, the text cursor's underline
// included, and nothing beside the part is written: across cells and tiles, in every
// mode, with the underline in and out of the part.
TEST(Render, PartOfARowIsWhatTheWholePictureShowsThere) {
  struct Case {
    int mode;
    int y, x0, x1;
  };
  const Case cases[] = {
      {kTextMode, 46, 0, 640},   {kTextMode, 46, 3, 13}, {kTextMode, 46, 8, 16},  {kTextMode, 47, 630, 640},
      {kTextMode, 46, 100, 101}, {kMode320, 70, 0, 320}, {kMode320, 70, 17, 250}, {kMode320, 79, 319, 320},
      {kMode640, 199, 0, 640},   {kMode640, 70, 33, 34}, {kMode640, 79, 1, 639},
  };
  std::mt19937 random(24);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", row " + std::to_string(c.y) + ", " + std::to_string(c.x0) +
                 " to " + std::to_string(c.x1));
    Screen screen;
    screen.setMode(c.mode);
    for (int row = 1; row <= screen.rows(); ++row) {
      screen.locate(row, 1);
      screen.setTextColour(static_cast<int>(random() % 16));
      std::string text;
      for (int i = 0; i < screen.columns() - 1; ++i) text += static_cast<char>('!' + random() % 90);
      screen.print(text);
    }
    if (screen.graphics())
      for (int i = 0; i < 5000; ++i)
        screen.setPixel(static_cast<int>(random() % 640), static_cast<int>(random() % 200),
                        static_cast<int>(random() % 256));
    // The underline under the third cell of the row of cells that holds row y.
    screen.locate(c.y / (pictureHeight(screen) / screen.rows()) + 1, 3);
    screen.showInputCursor(true);
    Picture whole;
    render(screen, whole, true);
    const int width = pictureWidth(screen);
    const Rgb unwritten{1, 2, 3};
    std::vector<Rgb> row(static_cast<size_t>(width), unwritten);
    renderRow(screen, c.y, true, c.x0, c.x1, row.data());
    for (int x = 0; x < width; ++x) {
      const Rgb expected = x >= c.x0 && x < c.x1 ? whole.pixels[static_cast<size_t>(c.y * width + x)] : unwritten;
      ASSERT_EQ(row[static_cast<size_t>(x)], expected) << "at " << x;
    }
  }
}

}  // namespace
}  // namespace qor
