#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "machine/number_format.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// Whether every pixel of the filled box has the colour.
bool filledWith(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (screen.pixel(x, y) != colour) return false;
  return true;
}

// The strip rows (y 178..191) with the pointer at p, having been as far right as
// highest: the PointerBox in colour 7, the strip lines by the rule colour x - 3 up to
// where the pointer's repair has reached, x = 1 in 254 and x = 2 in 7 from the left
// end's repair, black elsewhere.
int stripPicture(int x, int y, int p, int highest) {
  if (x >= p && x <= p + 2 && (y == 178 || y == 191 || x == p || x == p + 2)) return 7;
  if (y == 178 || y == 191) return 0;
  if (x == 1) return 254;
  if (x == 2) return 7;
  if (x >= 3 && x <= std::max(252, std::min(highest + 3, 259))) return (x - 3) & 255;
  return 0;
}

TEST(CommandLoop, PalettePointerLimitsAndStripRepair) {
  struct Case {
    std::string keys;
    int p, highest;
  };
  const Case cases[] = {
      {"", 2, 2},
      {"-", 2, 2},
      {pluses(5), 7, 7},
      {pluses(248), 250, 250},
      {pluses(255), 257, 257},
      {pluses(260), 257, 257},
      {pluses(255) + "-", 256, 257},
      {pluses(250) + "____", 248, 252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, p " << c.p);
    EditorRun r(16, 8);
    r.keys.idle().keys(c.keys).idle();  // the first pass's repair stands at p = 2
    EXPECT_EQ(r.start(), kScriptEnded);
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(r.run.state.PalettePointer, c.p);
    EXPECT_EQ(r.run.state.DrawColour, c.p - 2);
    EXPECT_TRUE(filledWith(screen, 256, 99, 278, 127, c.p - 2)) << "DrawSwatch";
    EXPECT_EQ(glyphsAt(screen, 15, 36, 5, 7), (formatNumber(c.p - 2) + "  ").substr(0, 5));
    int wrong = 0;
    std::ostringstream first;
    for (int y = 178; y <= 191; ++y)
      for (int x = 0; x < 264; ++x)
        if (const int want = stripPicture(x, y, c.p, c.highest); screen.pixel(x, y) != want && wrong++ == 0)
          first << "(" << x << ", " << y << ") is " << screen.pixel(x, y) << ", expected " << want;
    EXPECT_EQ(wrong, 0) << first.str();
  }
}

// A sweep moves the pointer once a pass for 29 passes, counting the pass that read
// its key; the clamp stops it at the ends without ending it.
TEST(CommandLoop, Sweeps) {
  struct Case {
    std::string keys;
    int idles, p, sweepLeft, sweepRight;
  };
  const Case cases[] = {
      {pluses(198) + ",", 28, 171, -30, 0},
      {pluses(198) + ",", 29, 171, 0, 0},
      {pluses(198) + "<", 40, 171, 0, 0},
      {pluses(8) + ",", 28, 2, -30, 0},
      {pluses(8) + ",", 40, 2, 0, 0},
      {pluses(198) + ".", 29, 229, 0, 0},
      {pluses(250) + ">", 10, 257, 0, 12},
      {pluses(198) + ",.", 40, 200, 0, 0},
      {pluses(198) + "," + std::string(10, '1') + ",", 29, 160, 0, 0},  // a second "," restarts the sweep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.substr(c.keys.find_first_not_of('+')) << " after "
                                    << c.keys.find_first_not_of('+') << " pluses, " << c.idles << " idle passes");
    EditorRun r(16, 8);
    r.keys.keys(c.keys).idle(c.idles);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.PalettePointer, c.p);
    EXPECT_EQ(r.run.state.DrawColour, c.p - 2);
    EXPECT_EQ(r.run.state.SweepLeft, c.sweepLeft);
    EXPECT_EQ(r.run.state.SweepRight, c.sweepRight);
  }
}

TEST(CommandLoop, FmToggle) {
  struct Case {
    const char* keys;
    int fm;
  };
  for (const Case c : {Case{"f", 1}, Case{"ff", 0}, Case{"F", 1}, Case{"fF", 0}, Case{",f", 0}, Case{"f.f", 1},
                       Case{"rf", 0}, Case{"rrf", 1}}) {
    SCOPED_TRACE(c.keys);
    EditorRun r(16, 8);
    r.keys.keys(c.keys);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.FmFlag, c.fm);
    EXPECT_EQ(glyphsAt(r.machine.screen, 4, 36, 3, 7), formatNumber(c.fm));
  }
}

// The cell colour at row 19 fills columns 36..40 whatever its digits; the CellSwatch
// shows the cell's colour and the DrawSwatch the drawing colour.
TEST(CommandLoop, CellColourNumberAndSwatches) {
  struct Case {
    int colour;
    const char* text;
  };
  for (const Case c : {Case{7, " 7   "}, Case{42, " 42  "}, Case{123, " 123 "}, Case{254, " 254 "}}) {
    SCOPED_TRACE(c.colour);
    EditorRun r(16, 8);
    r.keys.keys(pluses(c.colour) + " " + "+");
    EXPECT_EQ(r.start(), kScriptEnded);
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(glyphsAt(screen, 19, 36, 5, 7), c.text);
    EXPECT_TRUE(filledWith(screen, 256, 131, 278, 159, c.colour)) << "CellSwatch";
    EXPECT_TRUE(filledWith(screen, 256, 99, 278, 127, c.colour + 1)) << "DrawSwatch";
    EXPECT_EQ(glyphsAt(screen, 15, 36, 5, 7).substr(0, formatNumber(c.colour + 1).size()), formatNumber(c.colour + 1));
  }
}

// A pass without a key draws the same picture again; the CursorBox stands on the
// Cursor's cell.
TEST(CommandLoop, IdlePassRedrawsTheSamePicture) {
  EditorRun once(16, 8), many(16, 8);
  once.keys.idle(1);
  many.keys.idle(5);
  once.start();
  many.start();
  EXPECT_EQ(screenDifference(once.machine.screen, many.machine.screen), "");
  for (int i = 0; i <= 4; ++i)
    for (const Point p : {Point{4 + i, 4}, Point{4 + i, 8}, Point{4, 4 + i}, Point{8, 4 + i}})
      EXPECT_EQ(once.machine.screen.pixel(p.x, p.y), 40) << p.x << ", " << p.y;
  EXPECT_EQ(gridLineFault(once.machine.screen, once.run.params, {4, 4}, {8, 8}), "");
}

// While a sweep runs, the keys that need idle sweeps are read and do nothing: the run
// looks as if no key had come in that pass.
TEST(CommandLoop, KeysIgnoredWhileSweepRuns) {
  const std::string before = pluses(40) + " ,";  // the cell (0, 0) painted in 40
  EditorRun reference(16, 8);
  reference.keys.keys(before).idle(3);
  reference.start();
  for (const char* key : {" ", "d", "D", "b", "B", "r", "R", "f", "F", "-", "_", "+", "="}) {
    SCOPED_TRACE(key);
    EditorRun r(16, 8);
    r.keys.keys(before).keys(key).idle(2);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(screenDifference(r.machine.screen, reference.machine.screen), "");
    EXPECT_EQ(editingDifferences(r.run.state, reference.run.state), "");
  }
  EXPECT_EQ(reference.run.state.PalettePointer, 42 - 4);
  EXPECT_EQ(cellColour(reference.machine.screen, 0, 0), 40);
}

// Save and Escape are dispatched before the sweep advances: they still act while a
// sweep runs, and the pass that takes them does not move the pointer.
TEST(CommandLoop, SaveAndEscapeWhileSweepRuns) {
  {
    EditorRun r(16, 8);
    r.keys.keys(pluses(40) + ",s").idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_TRUE(readFile(r.file()).starts_with("SCREEN 13\r\n")) << readFile(r.file());
    EXPECT_EQ(r.run.state.PalettePointer, 42 - 2);
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 7), "      ") << "the SAVING label is erased";
  }
  {
    EditorRun r(16, 8);
    r.keys.keys(pluses(40) + ",").key("\x1b");
    EXPECT_EQ(r.start(), kScriptEnded);  // at the question's key read
    const Screen& screen = r.machine.screen;
    EXPECT_EQ(glyphsAt(screen, 1, 33, 7, 40), "ARE YOU");
    EXPECT_EQ(glyphsAt(screen, 2, 33, 4, 40), "SURE");
    EXPECT_EQ(glyphsAt(screen, 3, 33, 6, 40), "(Y/N)?");
    EXPECT_EQ(r.run.state.PalettePointer, 42 - 1);
    EXPECT_EQ(r.run.state.SweepLeft, -2);
  }
}

}  // namespace
}  // namespace qor::test
