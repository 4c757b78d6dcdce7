#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "editor/pass.h"
#include "machine/keys.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

using Action = PointerEvent::Action;

// The machine position of the middle of sprite pixel (i, j)'s cell.
int cellX(int i) { return 6 + 4 * i; }
int cellY(int j) { return 6 + 4 * j; }

// A 16 x 8 sprite's run, its script written by `script` after the first pass.
struct Outcome {
  Screen screen;
  EditorState state;
  std::size_t changes = 0;
};
Outcome runOf(const std::function<void(HeadlessBackend&)>& script) {
  EditorRun r(16, 8);
  r.keys.idle();  // the first pass arms the keypad's traps
  script(r.keys);
  r.keys.idle(2);
  EXPECT_EQ(r.start(), kScriptEnded);
  return {r.machine.screen, r.run.state, r.run.history.changeCount()};
}

void keypadTimes(HeadlessBackend& keys, int trap, int times) {
  for (int k = 0; k < times; ++k) keys.keypad(trap);
}

// The pointer does what the keys it stands for do: the same screen and the same state
// to the last pixel, the CursorBox taken off the cell it left and the strip repaired.
TEST(Pointer, DoesWhatItsKeysDo) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> pointer, keys;
    bool bandDrawn = true;  // false: the press filled with no RubberBand drawn to its corner
  };
  const Case cases[] = {
      {"a press on a cell paints it", [](HeadlessBackend& k) { k.keys(pluses(5)).click(cellX(3), cellY(2)); },
       [](HeadlessBackend& k) {
         k.keys(pluses(5));
         keypadTimes(k, kTrapRight, 3);
         keypadTimes(k, kTrapDown, 2);
         k.key(" ");
       }},
      {"a press on a cell's grid line takes the cell right of and below it",
       [](HeadlessBackend& k) { k.keys(pluses(9)).click(4 + 4 * 15, 4 + 4 * 7); },
       [](HeadlessBackend& k) {
         k.keys(pluses(9)).keys("lllllll");
         keypadTimes(k, kTrapRight, 8);
         k.key(" ");
       }},
      {"the secondary button erases to the background",
       [](HeadlessBackend& k) { k.keys("+++b++").click(cellX(1), cellY(1)).click(cellX(1), cellY(1), true); },
       [](HeadlessBackend& k) { k.keys("+++b++").keys("l d") /* l moves, space paints, d erases */; }},
      {"in rectangle mode a press fills the rectangle to the nearest grid corner",
       [](HeadlessBackend& k) { k.keys(pluses(12) + "r").click(4 + 12 + 1, 4 + 8 - 1); },
       [](HeadlessBackend& k) {
         k.keys(pluses(12) + "r");
         keypadTimes(k, kTrapRight, 3);
         keypadTimes(k, kTrapDown, 2);
         k.key(" ");
       },
       false},
      {"in rectangle mode the secondary button moves the corner, and the band follows it",
       [](HeadlessBackend& k) { k.keys(pluses(12) + "r").click(4 + 12, 4 + 8, true).click(4 + 4, 4 + 4, true); },
       [](HeadlessBackend& k) {
         k.keys(pluses(12) + "r");
         keypadTimes(k, kTrapRight, 3);
         keypadTimes(k, kTrapDown, 2);
         k.keypad(kTrapLeft).keypad(kTrapLeft).keypad(kTrapUp);
       }},
      {"a press on the strip picks the line's colour", [](HeadlessBackend& k) { k.click(3 + 40, 185); },
       [](HeadlessBackend& k) { k.keys(pluses(40)); }},
      {"a press on the strip right of the pointer's box and back",
       [](HeadlessBackend& k) { k.click(3 + 200, 179).click(3 + 199, 190); },
       [](HeadlessBackend& k) { k.keys(pluses(200)).keys("-"); }},
      {"a press on the strip beyond its first 250 lines grows it as + does",
       [](HeadlessBackend& k) { k.click(3 + 254, 185); }, [](HeadlessBackend& k) { k.keys(pluses(254)); }},
      {"and back from its right end", [](HeadlessBackend& k) { k.click(3 + 255, 185).click(3 + 100, 185); },
       [](HeadlessBackend& k) { k.keys(pluses(255)).keys(std::string(155, '-')); }},
      {"a running sweep ignores a paint press, and the Cursor moves",
       [](HeadlessBackend& k) { k.keys(pluses(60) + ",").click(cellX(2), cellY(0)).idle(40); },
       [](HeadlessBackend& k) { k.keys(pluses(60) + ",").keypad(kTrapRight).keypad(kTrapRight).idle(40); }},
      {"a running sweep ignores a press on the strip",
       [](HeadlessBackend& k) { k.keys(pluses(60) + ".").click(3 + 10, 185).idle(40); },
       [](HeadlessBackend& k) { k.keys(pluses(60) + ".").idle(42); }},
      {"a press beside the grid and the strip does nothing",
       [](HeadlessBackend& k) { k.keys("+++").click(cellX(16) + 2, cellY(3)).click(300, 10).click(-5, 190); },
       [](HeadlessBackend& k) { k.keys("+++").idle(6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome byPointer = runOf(c.pointer), byKeys = runOf(c.keys);
    EXPECT_EQ(screenDifference(byPointer.screen, byKeys.screen), "");
    if (!c.bandDrawn) byPointer.state.RectLastCorner = byKeys.state.RectLastCorner;
    EXPECT_EQ(editingDifferences(byPointer.state, byKeys.state), "");
  }
}

// A drag paints every cell on its way, straight or diagonal steps with no gaps, and
// is one change for undo.
TEST(Pointer, DragPaintsAWayWithoutGapsAsOneChange) {
  struct Case {
    int fromI, fromJ, toI, toJ;
  };
  for (const Case c : {Case{0, 0, 5, 3}, Case{12, 7, 1, 2}, Case{3, 1, 3, 6}, Case{0, 4, 15, 4}}) {
    SCOPED_TRACE(testing::Message() << "(" << c.fromI << ", " << c.fromJ << ") to (" << c.toI << ", " << c.toJ << ")");
    EditorRun r(16, 8);
    std::vector<Screen> seen;
    r.keys.idle().keys(pluses(6)).idle();
    r.keys.pointer(Action::Press, cellX(c.fromI), cellY(c.fromJ)).pointer(Action::Drag, cellX(c.toI), cellY(c.toJ));
    r.keys.pointer(Action::Release, cellX(c.toI), cellY(c.toJ)).idle();
    r.keys.mark([&] { seen.push_back(r.machine.screen); }).key(keys::kCtrlZ).idle();
    r.keys.mark([&] { seen.push_back(r.machine.screen); }).key(keys::kCtrlY).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    ASSERT_EQ(seen.size(), 2u);
    const Screen& drawn = seen[0];
    // The painted cells: the two ends, and a neighbour of each painted cell one step
    // nearer the start, as many cells as the longer side has steps.
    const int steps = std::max(std::abs(c.toI - c.fromI), std::abs(c.toJ - c.fromJ));
    int painted = 0;
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 16; ++i) {
        const int colour = cellColour(drawn, i, j);
        EXPECT_EQ(previewColour(drawn, i, j), colour);
        if (colour == 0) continue;
        EXPECT_EQ(colour, 6) << "cell (" << i << ", " << j << ")";
        ++painted;
        const int along = std::max(std::abs(i - c.fromI), std::abs(j - c.fromJ));
        EXPECT_LE(along, steps);
        if (along == 0) continue;
        bool linked = false;
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di)
            if (i + di >= 0 && i + di < 16 && j + dj >= 0 && j + dj < 8 && cellColour(drawn, i + di, j + dj) == 6 &&
                std::max(std::abs(i + di - c.fromI), std::abs(j + dj - c.fromJ)) == along - 1)
              linked = true;
        EXPECT_TRUE(linked) << "cell (" << i << ", " << j << ") has no painted neighbour nearer the start";
      }
    EXPECT_EQ(painted, steps + 1);
    EXPECT_EQ(cellColour(drawn, c.toI, c.toJ), 6);
    EXPECT_EQ((Point{4 + 4 * c.toI, 4 + 4 * c.toJ}), r.run.state.Cursor);
    // One Ctrl+Z takes the whole drag back, one Ctrl+Y makes it again.
    EXPECT_EQ(spriteFault(seen[1], r.run.params, [](int, int) { return 0; }), "");
    EXPECT_EQ(screenDifference(r.machine.screen, drawn), "");
    EXPECT_EQ(gridLineFault(r.machine.screen, r.run.params, r.run.state.Cursor,
                            Point{r.run.state.Cursor.x + 4, r.run.state.Cursor.y + 4}),
              "");
  }
}

TEST(Pointer, DragGoesOnWhereThePressBegan) {
  // The secondary button's drag erases to the background.
  EditorRun erase(16, 8);
  erase.keys.idle()
      .keys("++++b++")
      .pointer(Action::Press, cellX(0), cellY(0))
      .pointer(Action::Drag, cellX(6), cellY(0));
  erase.keys.pointer(Action::Release, cellX(6), cellY(0)).pointer(Action::Press, cellX(2), cellY(0), true);
  erase.keys.pointer(Action::Drag, cellX(4), cellY(0), true).pointer(Action::Release, cellX(4), cellY(0), true).idle();
  EXPECT_EQ(erase.start(), kScriptEnded);
  EXPECT_EQ(spriteFault(erase.machine.screen, erase.run.params,
                        [](int i, int j) { return j == 0 && i <= 6 && (i < 2 || i > 4) ? 6 : 4; }),
            "");
  // A press that a sweep ignored only moves the Cursor along its drag; so does a drag
  // after a press beside the grid, which does nothing at all.
  EditorRun sweep(16, 8);
  sweep.keys.idle().keys(pluses(50) + ",").pointer(Action::Press, cellX(0), cellY(1));
  sweep.keys.pointer(Action::Drag, cellX(9), cellY(1)).pointer(Action::Release, cellX(9), cellY(1));
  sweep.keys.pointer(Action::Press, 300, 150).pointer(Action::Drag, cellX(3), cellY(5)).idle(40);
  EXPECT_EQ(sweep.start(), kScriptEnded);
  EXPECT_EQ(spriteFault(sweep.machine.screen, sweep.run.params, [](int, int) { return 0; }), "");
  EXPECT_EQ((Point{4 + 4 * 9, 4 + 4 * 1}), sweep.run.state.Cursor);
  EXPECT_EQ(sweep.run.history.changeCount(), 0u);
  // In rectangle mode the drag moves the RubberBand's corner, the nearest grid corner.
  EditorRun band(16, 8);
  band.keys.idle().keys("r").pointer(Action::Press, cellX(1), cellY(1), true);
  band.keys.pointer(Action::Drag, cellX(5) + 1, cellY(3) + 1, true).idle();
  EXPECT_EQ(band.start(), kScriptEnded);
  EXPECT_EQ((Point{4 + 4 * 6, 4 + 4 * 4}), band.run.state.Cursor);
  EXPECT_EQ(gridLineFault(band.machine.screen, band.run.params, Point{4, 4}, band.run.state.Cursor), "");
}

TEST(Pointer, AKeyOrASaveBetweenDragsBeginsANewChange) {
  for (const char* between : {"+", "s"}) {
    SCOPED_TRACE(between);
    EditorRun r(16, 8);
    r.keys.idle().keys("+++").pointer(Action::Press, cellX(0), cellY(0)).pointer(Action::Drag, cellX(3), cellY(0));
    r.keys.key(between).pointer(Action::Drag, cellX(3), cellY(3)).pointer(Action::Release, cellX(3), cellY(3));
    r.keys.idle().key(keys::kCtrlZ).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    const int second = between[0] == '+' ? 4 : 3;
    EXPECT_EQ(r.run.history.changeCount(), 2u);
    EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, [](int i, int j) { return j == 0 && i <= 3 ? 3 : 0; }), "")
        << "the second stroke in colour " << second << " is taken back alone";
  }
}

// A press is a command between passes like a key: a trapped arrow taken at the
// boundary after the pointer's step drops the rest of the pass, the paint with it, as
// it drops space's paint after the key read; one taken after the paint moves on from
// the painted cell.
TEST(Pointer, TrappedKeysKeepTheirTiming) {
  for (const char* after : {"pointer", "paint"}) {
    SCOPED_TRACE(after);
    EditorRun r(16, 8);
    r.keys.idle().keys(pluses(5)).idle().pointer(Action::Press, cellX(3), cellY(2));
    r.keys.keypadAtStep(kTrapRight, stepNamed(after)).pointer(Action::Release, cellX(3), cellY(2)).idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    const bool painted = std::string(after) == "paint";
    EXPECT_EQ((Point{4 + 4 * 4, 4 + 4 * 2}), r.run.state.Cursor);
    EXPECT_EQ(
        spriteFault(r.machine.screen, r.run.params, [&](int i, int j) { return painted && i == 3 && j == 2 ? 5 : 0; }),
        "");
    EXPECT_EQ(r.run.history.changeCount(), painted ? 1u : 0u);
  }
}

// Outside the editor the pointer does nothing: the dialog, the exit question and the
// closing screen wait on for their keys.
TEST(Pointer, DoesNothingOutsideTheEditor) {
  TempFolder folder;
  HeadlessRun r;
  r.keys.click(10, 10).answer("4").click(10, 10).answer("2").answer(folder.file("s.bas")).answer("").answer("");
  r.keys.click(100, 100).key("a").idle().key(keys::kEscape).click(cellX(0), cellY(0)).key("n").idle();
  r.keys.key(keys::kEscape).key("y").click(5, 5).idle().key("q");
  EXPECT_EQ(r.start(), 0);
  EXPECT_EQ(r.run.params.SpriteWidth, 4);
  EXPECT_EQ(r.run.params.SpriteHeight, 2);
  EXPECT_EQ(r.run.history.changeCount(), 0u);
}

}  // namespace
}  // namespace qor::test
