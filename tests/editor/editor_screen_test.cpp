#include <gtest/gtest.h>

#include <sstream>

#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// The colour of (x, y) on the editor screen as drawn at start-up for a w x h sprite,
// from the layout's rules alone.
int startPicture(int x, int y, int w, int h) {
  const int gw = 4 * w, gh = 4 * h;
  if (x >= 3 && x <= 252 && y >= 179 && y <= 190) return x - 3;  // the PaletteStrip
  if (x <= gw + 8 && y <= gh + 8) {
    const bool grid = x >= 4 && x <= gw + 4 && y >= 4 && y <= gh + 4;
    if (!grid) return 7;                                  // the GridFrame
    return (x - 4) % 4 == 0 || (y - 4) % 4 == 0 ? 7 : 0;  // grid lines, cell interiors
  }
  if (onOutline(x, y, {255, 50}, {256 + w, 51 + h})) return 7;  // the PreviewFrame
  if (onOutline(x, y, {255, 98}, {279, 128})) return 7;         // the DrawSwatch
  if (onOutline(x, y, {255, 130}, {279, 160})) return 7;        // the CellSwatch
  return 0;
}

// With no key after the dialog, the run ends at the first pass's key read: the screen
// is DrawEditorScreen's picture plus the status printed at rows 4 and 5.
TEST(EditorScreen, StartPicturePixelByPixel) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1, 1}, Size{16, 8}, Size{60, 42}, Size{1, 42}, Size{60, 1}, Size{7, 13}}) {
    SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
    EditorRun r(size.w, size.h);
    EXPECT_EQ(r.start(), kScriptEnded);
    const Screen& screen = r.machine.screen;
    ASSERT_EQ(screen.mode(), kMode320);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        if (x >= 256 && y >= 24 && y < 40) continue;  // the texts at rows 4 and 5 from column 33
        const int want = startPicture(x, y, size.w, size.h);
        if (screen.pixel(x, y) != want && wrong++ == 0)
          first << "(" << x << ", " << y << ") is " << screen.pixel(x, y) << ", expected " << want;
      }
    EXPECT_EQ(wrong, 0) << "first: " << first.str();
    if (wrong) r.saveScreen(::testing::UnitTest::GetInstance()->current_test_info()->name());
    EXPECT_EQ(glyphsAt(screen, 4, 33, 8, 7), "FM  0   ");
    EXPECT_EQ(glyphsAt(screen, 5, 33, 8, 7), " 0  0   ");
    EXPECT_EQ(r.run.state.Cursor, (Point{4, 4}));
    EXPECT_EQ(r.run.state.PalettePointer, 2);
  }
}

}  // namespace
}  // namespace qor::test
