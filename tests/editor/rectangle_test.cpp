#include <gtest/gtest.h>

#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// A run that reaches the editor and makes one pass without a key, which arms the
// arrow traps; the CellGrid is read back cell by cell.
struct RectRun : EditorRun {
  Point at{4, 4};  // where the keys so far take the Cursor

  RectRun(int width, int height) : EditorRun(width, height) { keys.idle(1); }

  const RunParameters& params() const { return run.params; }
  // Each cell's interior colour (-1 when mixed), row by row.
  std::vector<int> cells() const {
    std::vector<int> colours;
    for (int j = 0; j < params().SpriteHeight; ++j)
      for (int i = 0; i < params().SpriteWidth; ++i) colours.push_back(cellColour(machine.screen, i, j));
    return colours;
  }
  std::vector<int> preview() const { return previewColours(machine.screen, params()); }
  // Every grid line in colour 7: "" or the first pixel that is not.
  std::string gridFault() const {
    return gridLineFault(machine.screen, params(), [](int, int) { return false; });
  }
  // The RubberBand from a to b in colour 40 and the other grid lines in colour 7.
  std::string bandFault(Point a, Point b) const {
    for (int y = 4; y <= params().GH() + 4; ++y)
      for (int x = 4; x <= params().GW() + 4; ++x)
        if (onOutline(x, y, a, b) && machine.screen.pixel(x, y) != 40)
          return "band pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not colour 40";
    return gridLineFault(machine.screen, params(), a, b);
  }

  // Arrow presses that take the Cursor to a grid corner (no clamp on the way).
  void moveTo(Point target) {
    for (; at.x < target.x; at.x += 4) keys.keypad(kTrapRight);
    for (; at.x > target.x; at.x -= 4) keys.keypad(kTrapLeft);
    for (; at.y < target.y; at.y += 4) keys.keypad(kTrapDown);
    for (; at.y > target.y; at.y -= 4) keys.keypad(kTrapUp);
  }
};

// A block with no width or no height: nothing is filled, the grid is redrawn, the mode ends.
TEST(Rectangle, EmptyBlockFillsNothing) {
  struct Case {
    const char* what;
    std::vector<Point> corners;  // the Cursor's way after r
  };
  for (const Case& c : {Case{"space right after r", {}}, Case{"one vertical line", {{8, 16}}},
                        Case{"one horizontal line", {{20, 8}}}, Case{"back at the anchor", {{16, 16}, {8, 8}}}}) {
    SCOPED_TRACE(c.what);
    RectRun r(6, 5);
    r.keys.keys("+++++ ");
    r.moveTo({8, 8});
    r.keys.key(" ");
    std::vector<int> cells, preview;
    r.keys.mark([&] { cells = r.cells(), preview = r.preview(); });
    r.keys.key("r");
    for (const Point corner : c.corners) r.moveTo(corner);
    r.keys.key(" ");
    r.keys.mark([&] {
      EXPECT_EQ(r.cells(), cells);
      EXPECT_EQ(r.preview(), preview);
      EXPECT_EQ(r.gridFault(), "");
      EXPECT_EQ(r.run.state.RectMode, 0);
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(cells[0], 5);
    EXPECT_EQ(cells[7], 5);
  }
}

// From (4, 4) to the far corner (GW + 4, GH + 4); extra presses stop at that corner.
TEST(Rectangle, WholeSpriteToTheFarCorner) {
  struct Case {
    int width, height, extra;
  };
  for (const Case c : {Case{5, 4, 3}, Case{60, 42, 0}, Case{1, 1, 0}, Case{1, 1, 2}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    RectRun r(c.width, c.height);
    r.keys.keys(std::string(9, '+') + "r");
    for (int i = 0; i < c.width + c.extra; ++i) r.keys.keypad(kTrapRight);
    for (int i = 0; i < c.height + c.extra; ++i) r.keys.keypad(kTrapDown);
    r.keys.mark([&] { EXPECT_EQ(r.run.state.Cursor, (Point{r.params().GW() + 4, r.params().GH() + 4})); });
    r.keys.key(" ");
    r.keys.mark([&] {
      const auto all = static_cast<size_t>(c.width * c.height);
      EXPECT_EQ(r.cells(), std::vector<int>(all, 9));
      EXPECT_EQ(r.preview(), std::vector<int>(all, 9));
      EXPECT_EQ(r.gridFault(), "");
      EXPECT_EQ(r.run.state.RectMode, 0);
    });
    EXPECT_EQ(r.start(), kScriptEnded);
  }
}

// The block of columns 1..3 and rows 1..2 marked from each of its corners.
TEST(Rectangle, SameBlockFromEachCorner) {
  const Point topLeft{8, 8}, bottomRight{20, 16}, bottomLeft{8, 16}, topRight{20, 8};
  const std::pair<Point, Point> ways[] = {
      {topLeft, bottomRight}, {bottomRight, topLeft}, {bottomLeft, topRight}, {topRight, bottomLeft}};
  // Columns 0..5, rows 0..4: the block in colour 11 over a cell in 2; a cell in 2 beside it.
  std::vector<int> expected(30, 0);
  for (int row = 1; row <= 2; ++row)
    for (int column = 1; column <= 3; ++column) expected[static_cast<size_t>(row * 6 + column)] = 11;
  expected[1 * 6 + 4] = 2;
  for (const auto& [anchor, corner] : ways) {
    SCOPED_TRACE("anchor (" + std::to_string(anchor.x) + ", " + std::to_string(anchor.y) + ")");
    RectRun r(6, 5);
    r.keys.keys("++");
    r.moveTo({20, 8});
    r.keys.key(" ");
    r.moveTo({12, 8});
    r.keys.keys(" " + std::string(9, '+'));
    r.moveTo(anchor);
    r.keys.key("r");
    r.moveTo(corner);
    r.keys.key(" ");
    r.keys.mark([&] {
      EXPECT_EQ(r.cells(), expected);
      EXPECT_EQ(r.preview(), expected);
      EXPECT_EQ(r.gridFault(), "");
    });
    EXPECT_EQ(r.start(), kScriptEnded);
  }
}

TEST(Rectangle, SecondRLeavesWithoutFilling) {
  RectRun r(6, 5);
  r.keys.keys("++++f").keypad(kTrapRight);  // FmFlag 1: the move paints (1, 0)
  std::vector<int> cells, preview;
  r.keys.mark([&] {
    cells = r.cells(), preview = r.preview();
    EXPECT_EQ(r.run.state.FmFlag, 1);
  });
  r.keys.key("r");
  r.at = {8, 4};
  r.moveTo({16, 12});
  r.keys.mark([&] { EXPECT_EQ(r.bandFault({8, 4}, {16, 12}), ""); });
  r.keys.key("R");
  r.keys.mark([&] {
    EXPECT_EQ(r.cells(), cells) << "moves in rectangle mode never paint";
    EXPECT_EQ(r.preview(), preview);
    EXPECT_EQ(r.gridFault(), "");
    EXPECT_EQ(r.run.state.RectMode, 0);
    EXPECT_EQ(r.run.state.FmFlag, 0);
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(cells[1], 4);
}

TEST(Rectangle, SpaceFillsDuringASweep) {
  RectRun r(6, 5);
  r.keys.keys(std::string(50, '+') + "r");
  r.moveTo({12, 12});
  r.keys.keys(",").idle(2);
  int colour = -1;
  r.keys.mark([&] { colour = r.run.state.DrawColour; });
  r.keys.key(" ");
  r.keys.mark([&] {
    std::vector<int> expected(30, 0);
    for (const size_t cell : {0, 1, 6, 7}) expected[cell] = colour;
    EXPECT_EQ(r.cells(), expected);
    EXPECT_EQ(r.preview(), expected);
    EXPECT_EQ(r.run.state.RectMode, 0);
    EXPECT_LT(r.run.state.SweepLeft, 0) << "the sweep goes on";
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_LT(colour, 50) << "the sweep has moved the colour";
}

TEST(Rectangle, RAndBIgnoredDuringASweep) {
  for (const bool inRectangleMode : {false, true}) {
    SCOPED_TRACE(inRectangleMode ? "in rectangle mode" : "outside rectangle mode");
    RectRun r(6, 5);
    r.keys.keys(std::string(50, '+') + " ");
    if (inRectangleMode) {
      r.keys.key("r");
      r.moveTo({12, 12});
    }
    r.keys.key(",");
    std::vector<int> cells;
    r.keys.mark([&] { cells = r.cells(); });
    r.keys.keys("rbRB");
    r.keys.mark([&] {
      EXPECT_EQ(r.cells(), cells);
      EXPECT_EQ(r.run.state.RectMode, inRectangleMode ? 1 : 0);
      EXPECT_EQ(r.run.state.BackgroundColour, 0);
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(cells[0], 50);
  }
}

TEST(Rectangle, FillAllKeepsTheMode) {
  RectRun r(6, 5);
  r.keys.keys("+++r");
  r.moveTo({12, 8});
  r.keys.key("b");
  r.keys.mark([&] {
    EXPECT_EQ(r.cells(), std::vector<int>(30, 3));
    EXPECT_EQ(r.preview(), std::vector<int>(30, 3));
    EXPECT_EQ(r.run.state.BackgroundColour, 3);
    EXPECT_EQ(r.run.state.RectMode, 1);
    EXPECT_EQ(r.gridFault(), "");
  });
  r.keys.idle(1);
  r.keys.mark([&] { EXPECT_EQ(r.bandFault({4, 4}, {12, 8}), "") << "the next pass draws the band again"; });
  EXPECT_EQ(r.start(), kScriptEnded);
}

// After every move only the new outline stands; the previous one is erased.
TEST(Rectangle, RubberBandFollowsTheCursor) {
  RectRun r(8, 6);
  r.moveTo({12, 12});
  r.keys.key("r");
  const Point anchor{12, 12};
  r.keys.mark([&] { EXPECT_EQ(r.gridFault(), "") << "r takes the CursorBox away"; });
  r.keys.idle(1);
  r.keys.mark([&] { EXPECT_EQ(r.bandFault(anchor, anchor), "") << "the band is the anchor's corner"; });
  struct Move {
    std::function<void()> press;
    Point cursor;
  };
  const auto arrow = [&r](int trap) { return [&r, trap] { r.keys.keypad(trap); }; };
  const auto key = [&r](const char* k) { return [&r, k] { r.keys.key(k); }; };
  const Move moves[] = {
      {arrow(kTrapRight), {16, 12}}, {arrow(kTrapRight), {20, 12}}, {arrow(kTrapDown), {20, 16}}, {key("l"), {24, 20}},
      {arrow(kTrapLeft), {20, 20}},  {key("o"), {16, 16}},          {key("o"), {12, 12}},         {key("o"), {8, 8}},
      {arrow(kTrapLeft), {4, 8}},    {arrow(kTrapLeft), {4, 8}},    {key("p"), {8, 4}},           {key("k"), {4, 8}},
      {key("L"), {8, 12}},           {arrow(kTrapUp), {8, 8}},      {key("l"), {12, 12}},
  };
  std::vector<int> cells;
  r.keys.mark([&] { cells = r.cells(); });
  for (const Move& move : moves) {
    move.press();
    r.keys.mark([&r, &move, anchor] {
      EXPECT_EQ(r.run.state.Cursor, move.cursor);
      EXPECT_EQ(r.bandFault(anchor, move.cursor), "") << "cursor (" << move.cursor.x << ", " << move.cursor.y << ")";
    });
  }
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.cells(), cells);
}

}  // namespace
}  // namespace qor::test
