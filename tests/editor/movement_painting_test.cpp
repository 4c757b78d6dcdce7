#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "editor/pass.h"
#include "machine/keys.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

// Keypad presses, one a pass.
void arrows(HeadlessBackend& keys, const std::vector<int>& traps) {
  for (const int trap : traps) keys.keypad(trap);
}

// Where the CursorBox is drawn: the only colour-40 pixels in and around the CellGrid
// are its outline at the Cursor.
void expectCursorBoxAt(const Screen& screen, const RunParameters& params, Point cursor) {
  for (int y = 0; y <= params.GH() + 8; ++y)
    for (int x = 0; x <= params.GW() + 8; ++x)
      if ((screen.pixel(x, y) == 40) != onOutline(x, y, cursor, {cursor.x + 4, cursor.y + 4})) {
        ADD_FAILURE() << "CursorBox at (" << cursor.x << ", " << cursor.y << "): (" << x << ", " << y << ") has colour "
                      << screen.pixel(x, y);
        return;
      }
}

constexpr int U = kTrapUp, D = kTrapDown, L = kTrapLeft, R = kTrapRight;

// A diagonal move against an edge slides along it; against a corner it stays. The
// capital letters act the same.
TEST(Movement, DiagonalsSlideAlongEdges) {
  struct Case {
    std::vector<int> to;  // arrows from cell (0, 0) to the start cell
    char key;
    Point cursor;
  };
  const Case cases[] = {
      {{}, 'o', {4, 4}},
      {{D, D}, 'o', {4, 8}},
      {{D, D}, 'k', {4, 16}},
      {{D, D, D}, 'k', {4, 16}},
      {{R, R, D, D, D}, 'l', {16, 16}},
      {{R, R, R, R, D, D, D}, 'l', {20, 16}},
      {{R, R}, 'p', {16, 4}},
      {{R, R, R, R, D}, 'p', {20, 4}},
      {{R, R, D}, 'o', {8, 4}},
      {{R, R, D}, 'p', {16, 4}},
      {{R, R, D}, 'k', {8, 12}},
      {{R, R, D}, 'l', {16, 12}},
      {{R, R, R, R, D}, 'l', {20, 12}},
  };
  for (const Case& c : cases) {
    std::vector<Pixels> screens;
    for (const char key : {c.key, static_cast<char>(std::toupper(c.key))}) {
      SCOPED_TRACE(testing::Message() << key << " after " << c.to.size() << " arrows");
      EditorRun r(5, 4);
      r.keys.idle();
      arrows(r.keys, c.to);
      r.keys.key(std::string(1, key));
      EXPECT_EQ(r.start(), kScriptEnded);
      EXPECT_EQ(r.run.state.Cursor, c.cursor);
      expectCursorBoxAt(r.machine.screen, r.run.params, c.cursor);
      screens.push_back(r.machine.screen.pixels());
    }
    EXPECT_TRUE(screens[0] == screens[1]) << c.key << " and its capital";
  }
}

// With FmFlag 1 each move paints the cell it lands on, never the one it left, also
// when it slides along an edge. Presses taken one a pass act in order.
TEST(Movement, FmPaintsTheCellsLandedOn) {
  EditorRun r(4, 4);
  r.keys.keys(pluses(10) + "f");  // DrawColour 10
  arrows(r.keys, {R, D});
  r.keys.keys("lk+k");  // (2, 2), (1, 3), DrawColour 11, slides to (0, 3)
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.state.Cursor, (Point{4, 16}));
  const auto expected = [](int i, int j) {
    if (i == 0 && j == 3) return 11;
    const bool painted = (i == 1 && j == 0) || (i == 1 && j == 1) || (i == 2 && j == 2) || (i == 1 && j == 3);
    return painted ? 10 : 0;
  };
  EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, expected), "");
  EXPECT_EQ(gridLineFault(r.machine.screen, r.run.params, {4, 16}, {8, 20}), "");
}

// Presses arriving at boundaries of one pass (after the key read, the CursorBox and
// the CellSwatch) are each taken, in the order they came.
TEST(Movement, SeveralArrowsInOnePassMoveInOrder) {
  EditorRun r(4, 4);
  r.keys.keys(pluses(10) + "f")
      .idle()
      .keypadAtStep(R, stepNamed(kKeyRead))
      .keypadAtStep(D, stepNamed("cursor box"))
      .keypadAtStep(L, stepNamed("cell swatch"));
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.state.Cursor, (Point{4, 8}));
  const auto expected = [](int i, int j) {
    return (i == 1 && j == 0) || (i == 1 && j == 1) || (i == 0 && j == 1) ? 10 : 0;
  };
  EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, expected), "");
  expectCursorBoxAt(r.machine.screen, r.run.params, {4, 8});
}

// On a 1 x 1 sprite every move ends at (4, 4); with FmFlag 1 it repaints the cell.
TEST(Movement, OneByOneSprite) {
  struct Move {
    const char* key;  // a letter, or nullptr for the keypad key
    int trap;
  };
  const Move moves[] = {{"o", 0}, {"p", 0}, {"k", 0},     {"l", 0},     {"O", 0},     {"P", 0},
                        {"K", 0}, {"L", 0}, {nullptr, U}, {nullptr, L}, {nullptr, R}, {nullptr, D}};
  for (const int fm : {0, 1}) {
    for (const Move move : moves) {
      SCOPED_TRACE(testing::Message() << (move.key ? move.key : "keypad ") << move.trap << " with FmFlag " << fm);
      EditorRun r(1, 1);
      r.keys.keys(pluses(3));  // DrawColour 3
      if (fm) r.keys.key("f");
      if (move.key)
        r.keys.key(move.key);
      else
        r.keys.keypad(move.trap);
      EXPECT_EQ(r.start(), kScriptEnded);
      EXPECT_EQ(r.run.state.Cursor, (Point{4, 4}));
      EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, [&](int, int) { return fm ? 3 : 0; }), "");
      expectCursorBoxAt(r.machine.screen, r.run.params, {4, 4});
    }
  }
}

// The arrows of the separate cursor block are ordinary keys that match no command.
TEST(Movement, SeparateCursorBlockMovesNothing) {
  const auto setUp = [](EditorRun& r) {
    r.keys.idle();
    arrows(r.keys, {R, R, D, D});
    r.keys.keys(pluses(5) + "f");
  };
  EditorRun reference(5, 5);
  setUp(reference);
  reference.keys.idle(2);
  reference.start();
  EXPECT_EQ(reference.run.state.Cursor, (Point{12, 12}));
  for (const std::string& key : {keys::kUp, keys::kDown, keys::kLeft, keys::kRight}) {
    EditorRun r(5, 5);
    setUp(r);
    r.keys.key(key).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.Cursor, (Point{12, 12})) << static_cast<int>(key[1]);
    EXPECT_EQ(screenDifference(r.machine.screen, reference.machine.screen), "") << static_cast<int>(key[1]);
  }
}

// b fills the sprite and sets the background; d then erases to it. b in the colour of
// the background clears the sprite.
TEST(Painting, FillAllAndErase) {
  struct Case {
    const char* name;
    std::string keys;  // '#' for the keypad's right arrow
    std::function<int(int, int)> expected;
    int background;
    Point cursor;
  };
  const Case cases[] = {
      {"erase after fill",
       pluses(10) + "b" + pluses(5) + " # d",
       [](int i, int j) { return i == 0 && j == 0 ? 15 : 10; },
       10,
       {8, 4}},
      {"fill in the background colour",
       pluses(10) + "b" + pluses(3) + " # " + "---b",
       [](int, int) { return 10; },
       10,
       {8, 4}},
      {"fill in colour 0", pluses(3) + " # " + "---b", [](int, int) { return 0; }, 0, {8, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun r(6, 5);
    for (const char ch : c.keys) {
      if (ch == '#')
        r.keys.keypad(kTrapRight);
      else
        r.keys.key(std::string(1, ch));
    }
    r.keys.idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.BackgroundColour, c.background);
    EXPECT_EQ(r.run.state.Cursor, c.cursor);
    EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, c.expected), "");
    EXPECT_EQ(gridLineFault(r.machine.screen, r.run.params, c.cursor, {c.cursor.x + 4, c.cursor.y + 4}), "");
  }
}

// Painting or erasing the same cell twice gives the picture of once.
TEST(Painting, TwiceSameAsOnce) {
  const std::string before = pluses(10) + "b" + pluses(3) + " ";  // background 10, cell (0, 0) in 13
  for (const std::string key : {" ", "d"}) {
    SCOPED_TRACE(key);
    EditorRun once(6, 5), twice(6, 5);
    once.keys.keys(before + pluses(2)).key(key).idle(2);
    twice.keys.keys(before + pluses(2)).key(key).key(key).idle();
    once.start();
    twice.start();
    EXPECT_EQ(cellColour(once.machine.screen, 0, 0), key == " " ? 15 : 10);
    EXPECT_EQ(screenDifference(once.machine.screen, twice.machine.screen), "");
  }
}

// Right after rectangle mode ends with the Cursor on the right or bottom edge line, the
// next pass's space or d paints the last column's or row's cell, and nothing else: the
// picture is that of painting after one pass has clamped the Cursor.
TEST(Painting, RightAfterRectangleModeOnTheEdgeLine) {
  struct Case {
    std::vector<int> toCell, toLine;
    int i, j;
  };
  const Case cases[] = {{{R, R}, {R}, 2, 0}, {{D}, {D}, 0, 1}, {{R, R, D}, {R, D}, 2, 1}};
  for (const Case& c : cases) {
    for (const std::string key : {" ", "d"}) {
      SCOPED_TRACE(testing::Message() << "cell (" << c.i << ", " << c.j << ") key '" << key << "'");
      std::vector<Pixels> screens;
      for (const bool clampFirst : {false, true}) {
        EditorRun r(3, 2);
        r.keys.keys(pluses(3) + "b" + pluses(6));  // background 3, DrawColour 9
        arrows(r.keys, c.toCell);
        r.keys.keys(" +r");  // the cell in 9, DrawColour 10, rectangle mode
        arrows(r.keys, c.toLine);
        r.keys.key("r");
        if (clampFirst) r.keys.idle();
        r.keys.key(key).idle();
        EXPECT_EQ(r.start(), kScriptEnded);
        const auto expected = [&](int i, int j) { return i == c.i && j == c.j ? (key == " " ? 10 : 3) : 3; };
        EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, expected), "") << "clampFirst " << clampFirst;
        screens.push_back(r.machine.screen.pixels());
      }
      EXPECT_TRUE(screens[0] == screens[1]);
    }
  }
}

// An arrow taken at the boundary right after the key read (or any boundary before the
// paint step) drops the rest of that pass's dispatch; one taken after the paint step
// finds the cell painted.
TEST(Boundaries, ArrowDropsTheRestOfTheDispatch) {
  struct Case {
    const char* step;
    bool painted;
  };
  for (const Case c : {Case{"key read", false}, Case{"rectangle fill", false}, Case{"paint", true}}) {
    SCOPED_TRACE(c.step);
    EditorRun r(6, 5);
    r.keys.keys(pluses(3) + " ").keypadAtStep(kTrapRight, stepNamed(c.step)).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.Cursor, (Point{8, 4}));
    EXPECT_EQ(spriteFault(r.machine.screen, r.run.params,
                          [&](int i, int j) { return i == 0 && j == 0 && c.painted ? 3 : 0; }),
              "");
    expectCursorBoxAt(r.machine.screen, r.run.params, {8, 4});
  }
}

// An arrow arriving while b fills waits until the fill has ended, and is then taken.
TEST(Boundaries, ArrowDuringFillAllWaitsForItsEnd) {
  for (const int draws : {1, 3, 12}) {
    SCOPED_TRACE(draws);
    EditorRun r(6, 5);
    r.keys.keys(pluses(18) + "b").keypadAfterDraws(kTrapRight, draws).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.state.BackgroundColour, 18);
    EXPECT_EQ(r.run.state.Cursor, (Point{8, 4}));
    EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, [](int, int) { return 18; }), "");
    EXPECT_EQ(gridLineFault(r.machine.screen, r.run.params, {8, 4}, {12, 8}), "");
    expectCursorBoxAt(r.machine.screen, r.run.params, {8, 4});
  }
}

}  // namespace
}  // namespace qor::test
