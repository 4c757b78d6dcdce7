// The pacing of the window and the page, on a clock the tests set.
#include "platform/pacing/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "machine/screen.h"
#include "platform/pacing/rendered_picture.h"

namespace qor {
namespace {

constexpr Millis kFrame = 1000.0 / 60;

using Wait = PaceStep::Wait;

// Whether a tile of two pictures of one size shows the same pixels.
bool sameTile(const Picture& a, const Picture& b, int column, int row) {
  constexpr int kTile = TileChanges::kTile;
  for (int y = row * kTile; y < std::min(a.height, (row + 1) * kTile); ++y)
    for (int x = column * kTile; x < std::min(a.width, (column + 1) * kTile); ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
      if (a.pixels[at] != b.pixels[at]) return false;
    }
  return true;
}

Screen lineInputScreen() {
  Screen screen;
  screen.showInputCursor(true);
  return screen;
}

// What the pacer tells a backend for each pace, the text cursor shown or not.
TEST(Pacer, StepForEachPace) {
  struct Case {
    const char* what;
    Pace pace;
    bool caret;
    PaceStep expected;
  };
  const Case cases[] = {
      {"a change: the frame, then a frame's wait or input", Pace::NextFrame, false, {true, Wait::FrameOrInput, kFrame}},
      {"a change at a prompt", Pace::NextFrame, true, {true, Wait::FrameOrInput, kFrame}},
      {"in motion: the frame, then a frame's wait whatever comes", Pace::InMotion, false, {true, Wait::Frame, kFrame}},
      {"in motion at a prompt", Pace::InMotion, true, {true, Wait::Frame, kFrame}},
      {"at rest: the frame, then input", Pace::UntilInput, false, {true, Wait::Input, -1}},
      {"at rest at a prompt: input or the next blink", Pace::UntilInput, true, {true, Wait::Input, kCaretBlinkMs}},
      {"a press half drawn: neither shown nor waited for", Pace::KeepDrawing, false, {false, Wait::None, -1}},
      {"a press half drawn at a prompt", Pace::KeepDrawing, true, {false, Wait::None, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pacer pacer(kFrame, 1000);
    Screen screen;
    screen.showInputCursor(c.caret);
    const PaceStep step = pacer.idle(screen, c.pace, 1000);
    EXPECT_EQ(step.show, c.expected.show);
    EXPECT_EQ(step.wait, c.expected.wait);
    EXPECT_NEAR(step.ms, c.expected.ms, 1e-9);
  }
}

// Frames keep a steady beat: a pass that takes part of a frame shortens the wait, one
// that falls behind starts the beat again from its end, and so does a rest. A wait that
// ends a little before its frame (clocks wait in whole milliseconds) is that frame's.
TEST(Pacer, FramesKeepASteadyBeat) {
  Pacer pacer(kFrame, 0);
  const Screen screen;
  struct Idle {
    Millis at;
    Pace pace;
    Millis wait;
  };
  const Idle idles[] = {
      {0, Pace::NextFrame, kFrame},                   // the first frame is due a frame from the start
      {kFrame + 2, Pace::InMotion, kFrame - 2},       // a pass of 2 ms
      {2 * kFrame + 5, Pace::InMotion, kFrame - 5},   // one of 5 ms
      {2 * kFrame + 9, Pace::NextFrame, kFrame - 9},  // a frame's wait that input ended early
      {3 * kFrame, Pace::InMotion, kFrame},
      {4 * kFrame - 0.5, Pace::InMotion, kFrame + 0.5},  // a wait that ended just before its frame
      {10 * kFrame, Pace::InMotion, kFrame},             // fallen behind: the beat starts again
      {11 * kFrame, Pace::NextFrame, kFrame},
  };
  for (const Idle& idle : idles) {
    SCOPED_TRACE(idle.at);
    const PaceStep step = pacer.idle(screen, idle.pace, idle.at);
    EXPECT_TRUE(step.show);
    EXPECT_EQ(step.wait, idle.pace == Pace::InMotion ? Wait::Frame : Wait::FrameOrInput);
    EXPECT_NEAR(step.ms, idle.wait, 1e-9);
  }
  // A press waiting after a pass in motion takes the same beat.
  const PaceStep before = pacer.beforePress(12 * kFrame + 1);
  EXPECT_TRUE(before.show);
  EXPECT_EQ(before.wait, Wait::Frame);
  EXPECT_NEAR(before.ms, kFrame - 1, 1e-9);
  // A frame period told later (another display) paces the frames that follow.
  pacer.setFramePeriod(10);
  EXPECT_NEAR(pacer.idle(screen, Pace::NextFrame, 13 * kFrame).ms, 10, 1e-9);
}

// The text cursor shows for 530 ms and is hidden for 530 ms, from the last press on; at
// rest the wait ends at the next change of the two.
TEST(Pacer, TextCursorBlinksFromTheLastPress) {
  const Screen prompt = lineInputScreen();
  Pacer pacer(kFrame, 0);
  struct Moment {
    Millis at;
    bool shown;
    Millis untilBlink;
  };
  const Moment fromStart[] = {{0, true, 530}, {529, true, 1}, {530, false, 530}, {1000, false, 60}, {1060, true, 530}};
  for (const Moment& m : fromStart) {
    SCOPED_TRACE(m.at);
    EXPECT_EQ(pacer.caretShown(prompt, m.at), m.shown);
    EXPECT_NEAR(pacer.idle(prompt, Pace::UntilInput, m.at).ms, m.untilBlink, 1e-9);
  }
  pacer.typed(1300);
  const Moment afterPress[] = {{1300, true, 530}, {1829, true, 1}, {1830, false, 530}, {2360, true, 530}};
  for (const Moment& m : afterPress) {
    SCOPED_TRACE(m.at);
    EXPECT_EQ(pacer.caretShown(prompt, m.at), m.shown);
    EXPECT_NEAR(pacer.idle(prompt, Pace::UntilInput, m.at).ms, m.untilBlink, 1e-9);
  }
  // No text cursor, no blink.
  EXPECT_FALSE(pacer.caretShown(Screen(), 1300));
}

// The picture is made again only when the screen or the caret changed, and reported
// new only when it looks different.
TEST(RenderedPicture, NewOnlyWhenItLooksDifferent) {
  Screen screen;
  screen.showInputCursor(true);
  RenderedPicture picture;
  EXPECT_TRUE(picture.update(screen, true)) << "the first picture";
  EXPECT_GT(picture.picture().width, 0);
  EXPECT_FALSE(picture.update(screen, true)) << "nothing changed";
  EXPECT_TRUE(picture.update(screen, false)) << "the caret's blink";
  screen.setTextColour(3);
  EXPECT_FALSE(picture.update(screen, false)) << "a text colour alone shows nothing";
  screen.locate(5, 5);
  EXPECT_FALSE(picture.update(screen, false)) << "a moved text cursor, the caret hidden";
  EXPECT_TRUE(picture.update(screen, true)) << "the caret shown where the cursor moved";
  const Picture before = picture.picture();
  screen.print("A");
  EXPECT_TRUE(picture.update(screen, true)) << "a printed character";
  EXPECT_NE(picture.picture().pixels, before.pixels);
  screen.setMode(kMode320);
  EXPECT_TRUE(picture.update(screen, true)) << "another mode";
}

// Rows are made again only where what they are made from changed: over any run of
// drawing, printing, cursor moves, blinks, colours and modes, the picture is always
// what a whole render gives, and the tiles marked changed are those that differ from the
// picture before (a colour the mode shows as another changes none).
TEST(RenderedPicture, AlwaysWhatAWholeRenderGives) {
  Screen screen;
  RenderedPicture picture;
  std::mt19937 random(24);
  bool caret = true;
  for (int step = 0; step < 3000; ++step) {
    const int columns = screen.columns(), rows = screen.rows();
    switch (random() % 9) {
      case 0: screen.setMode(std::array{kTextMode, kMode320, kMode640}[random() % 3]); break;
      case 1: screen.locate(1 + static_cast<int>(random() % rows), 1 + static_cast<int>(random() % columns)); break;
      case 2: screen.print(std::string(1 + random() % 3, static_cast<char>('A' + random() % 26))); break;
      case 3: screen.setTextColour(static_cast<int>(random() % 16)); break;
      case 4: caret = !caret; break;
      case 5: screen.showInputCursor(random() % 2 == 0); break;
      case 6:
        if (screen.graphics()) {
          const auto at = [&](int size) { return static_cast<int>(random() % static_cast<unsigned>(size)); };
          screen.line(at(screen.width()), at(screen.height()), at(screen.width()), at(screen.height()), at(256));
        }
        break;
      default:
        if (screen.graphics())
          screen.setPixel(static_cast<int>(random() % screen.width()), static_cast<int>(random() % screen.height()),
                          static_cast<int>(random() % 256));
    }
    const Picture before = picture.picture();
    picture.update(screen, caret);
    Picture whole;
    render(screen, whole, caret);
    ASSERT_EQ(picture.picture().pixels, whole.pixels) << "step " << step;
    if (before.width == whole.width && before.height == whole.height) {
      const TileChanges& changes = picture.changes();
      for (int row = 0; row < changes.rows; ++row)
        for (int column = 0; column < changes.columns; ++column)
          ASSERT_EQ(changes.at(column, row), !sameTile(before, whole, column, row))
              << "step " << step << ", tile " << column << ", " << row;
    }
    picture.clearChanges();
  }
}

// The changed tiles are put as rectangles: one for each run of rows of tiles with
// changes, as wide as their changed tiles reach, ending at the picture's edge inside the
// last row of tiles (200 is 12 and a half tiles).
TEST(TileChanges, AreasHoldTheChangedTilesByRunsOfRows) {
  using Area = TileChanges::Area;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> marked;  // column, row
    std::vector<Area> expected;
  };
  const Case cases[] = {
      {"none changed", {}, {}},
      {"one tile", {{10, 6}}, {{160, 96, 16, 16}}},
      {"rows apart", {{10, 6}, {19, 12}}, {{160, 96, 16, 16}, {304, 192, 16, 8}}},
      {"a row between", {{5, 0}, {5, 2}}, {{80, 0, 16, 16}, {80, 32, 16, 16}}},
      {"rows side by side", {{10, 6}, {3, 7}, {4, 7}}, {{48, 96, 128, 32}}},
      {"every row",
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {0, 11}, {19, 12}},
       {{0, 0, 320, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TileChanges changes;
    changes.reset(320, 200, false);
    for (auto [column, row] : c.marked) changes.mark(column, row);
    EXPECT_EQ(changes.areas(320, 200), c.expected);
  }
}

// The picture is made in place: it is always what a whole render gives, and the tiles
// marked changed are exactly those that differ from the picture before, until cleared.
TEST(RenderedPicture, MarksTheTilesThatChanged) {
  Screen screen;
  screen.setMode(kMode320);
  RenderedPicture picture;
  ASSERT_TRUE(picture.update(screen, false));
  EXPECT_EQ(picture.changes().columns, 20);
  EXPECT_EQ(picture.changes().rows, 13);
  EXPECT_TRUE(std::all_of(picture.changes().changed.begin(), picture.changes().changed.end(), [](auto c) { return c; }))
      << "a new size changes every tile";
  picture.clearChanges();
  const std::pair<int, int> pixels[] = {{0, 0}, {17, 0}, {319, 199}, {160, 100}};
  for (auto [x, y] : pixels) screen.setPixel(x, y, 15);
  ASSERT_TRUE(picture.update(screen, false));
  Picture whole;
  render(screen, whole);
  EXPECT_EQ(picture.picture().pixels, whole.pixels);
  std::set<std::pair<int, int>> marked;
  for (int row = 0; row < picture.changes().rows; ++row)
    for (int column = 0; column < picture.changes().columns; ++column)
      if (picture.changes().at(column, row)) marked.insert({column, row});
  EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {19, 12}, {10, 6}}));
  // Changes gather until cleared; a screen drawn back as it was changes its tile again.
  screen.setPixel(0, 0, 0);
  ASSERT_TRUE(picture.update(screen, false));
  EXPECT_TRUE(picture.changes().at(0, 0) && picture.changes().at(19, 12));
  picture.clearChanges();
  screen.setMode(kTextMode);
  screen.showInputCursor(true);
  ASSERT_TRUE(picture.update(screen, true));
  picture.clearChanges();
  ASSERT_TRUE(picture.update(screen, false)) << "the caret's blink";
  render(screen, whole, false);
  EXPECT_EQ(picture.picture().pixels, whole.pixels);
  int marks = 0;
  for (auto c : picture.changes().changed) marks += c;
  EXPECT_EQ(marks, 1) << "the blink changes only the caret's tile";
}

}  // namespace
}  // namespace qor
