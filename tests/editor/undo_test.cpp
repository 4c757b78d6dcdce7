#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keys.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

const std::string Z = keys::kCtrlZ, Y = keys::kCtrlY;
constexpr int R = kTrapRight, D = kTrapDown;

// The screen and the state after the keys and one pass without a key.
struct Ended {
  Screen screen;
  EditorState state;
};

Ended after(const std::string& keys) {
  EditorRun r(6, 5);
  r.keys.keys(keys).idle();
  EXPECT_EQ(r.start(), kScriptEnded);
  return {r.machine.screen, r.run.state};
}

void expectSame(const Ended& got, const Ended& want) {
  EXPECT_EQ(screenDifference(got.screen, want.screen), "");
  EXPECT_EQ(editingDifferences(got.state, want.state), "");
}

// Each kind of change, undone, leaves the screen and the state as `plain` leaves them
// (the same keys without the change, the moves of the Cursor kept); redone, as the
// change itself left them.
TEST(Undo, EachKindOfChangeUndoneAndRedone) {
  struct Case {
    const char* what;
    std::string setup, change, plain;
  };
  const Case cases[] = {
      {"paint", "+++", " ", ""},
      {"paint over a painted cell", "+++ ++", " ", ""},
      {"erase", "+++ ", "d", ""},
      {"erase to the background of a fill", "+++++b----- ", "d", ""},
      {"fill all", "+++ l++ ", "b", ""},
      {"fill all in rectangle mode", "+++ rll", "b", ""},
      {"rectangle fill from the top-left", "++++ l", "rll ", "rllr"},
      {"rectangle fill from the bottom-right", "+++++ lll", "roo ", "roor"},
      {"rectangle fill of the whole Sprite", "+++ ", "rlllllpl ", "rlllllplr"},
      {"FM move", "+++ f", "l", "flf"},
      {"FM move against the edge repainting its cell", "+++ f++", "o", "fof"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("undo");
      expectSame(after(c.setup + c.change + Z), after(c.setup + c.plain));
    }
    {
      SCOPED_TRACE("redo");
      expectSame(after(c.setup + c.change + Z + Y), after(c.setup + c.change));
    }
  }
}

// A run of changes of every kind taken back one by one, then made again one by one:
// the Sprite and the BackgroundColour go through the same states backwards and
// forwards, and both copies of the Sprite agree at every step.
TEST(Undo, ChangesStepByStepBackAndForth) {
  struct Sprite {
    std::vector<int> pixels;
    int background;
    bool operator==(const Sprite&) const = default;
  };
  EditorRun r(6, 5);
  std::vector<Sprite> seen;
  const auto snap = [&r, &seen] {
    EXPECT_EQ(spriteFault(r.machine.screen, r.run.params,
                          [&](int i, int j) { return previewColour(r.machine.screen, i, j); }),
              "");
    seen.push_back({previewColours(r.machine.screen, r.run.params), r.run.state.BackgroundColour});
  };
  MarkedBackend& k = r.keys;
  const auto change = [&](const std::string& keys, std::vector<int> arrows = {}) {
    k.keys(keys);
    for (const int trap : arrows) k.keypad(trap);
    k.mark(snap);
  };
  change("");
  change("+++ ");    // paint
  change("f", {R});  // FM moves
  change("", {D});
  change("f+++++b");  // fill all in 8
  change("---rll ");  // a 2 x 2 block in 5
  change("od");       // erase to 8
  constexpr int kChanges = 6;
  for (int i = 0; i <= kChanges; ++i) change(Z);  // one more than there is
  for (int i = 0; i <= kChanges; ++i) change(Y);
  EXPECT_EQ(r.start(), kScriptEnded);
  ASSERT_EQ(seen.size(), 3u * kChanges + 3);
  const std::vector<Sprite> forward(seen.begin(), seen.begin() + kChanges + 1);
  for (int i = 0; i < kChanges; ++i) EXPECT_NE(forward[i], forward[i + 1]) << "change " << i + 1 << " changed nothing";
  for (int i = 0; i <= kChanges; ++i) {
    EXPECT_EQ(seen[kChanges + 1 + i], forward[std::max(kChanges - 1 - i, 0)]) << "after undo " << i + 1;
    EXPECT_EQ(seen[2 * kChanges + 2 + i], forward[std::min(i + 1, kChanges)]) << "after redo " << i + 1;
  }
  EXPECT_EQ(r.run.state.Cursor, (Point{12, 12})) << "undo and redo leave the Cursor";
}

// A new change after an undo drops what could have been redone.
TEST(Undo, NewChangeDropsTheRedo) {
  EditorRun r(6, 5);
  r.keys.keys("+++ l " + Z + "l " + Y).idle();
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_FALSE(r.run.history.canRedo());
  const auto painted = [](int i, int j) { return i == j && (i == 0 || i == 2) ? 3 : 0; };
  EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, painted), "");
}

// A command that changes neither a cell nor the background is no change: nothing is
// kept, and the undo after it takes back the change before.
TEST(Undo, CommandThatChangesNothingIsNoChange) {
  const std::string setup = "+++ +++l ";  // two cells painted, the Cursor on the second
  for (const std::string nothing : {" ", "rl ", "r ", "bb"}) {
    SCOPED_TRACE(nothing);
    EditorRun r(6, 5);
    r.keys.keys(setup + nothing);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.history.changeCount(), nothing == "bb" ? 3u : 2u);
  }
  expectSame(after(setup + " " + Z), after("+++ +++l"));
  expectSame(after(Z + Y), after(""));
}

// While a palette sweep runs, Ctrl+Z and Ctrl+Y are read and ignored; after it they act.
TEST(Undo, IgnoredWhileASweepRuns) {
  EditorRun r(6, 5);
  const auto painted = [&r](bool yes) {
    return [&r, yes] {
      EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, [yes](int i, int j) { return yes && i + j == 0 ? 3 : 0; }),
                "");
    };
  };
  r.keys.keys("+++ .").key(Z);
  r.keys.mark(painted(true));
  r.keys.idle(30).key(Z);
  r.keys.mark(painted(false));
  r.keys.keys(",").key(Y);
  r.keys.mark(painted(false));
  r.keys.idle(30).key(Y);
  r.keys.mark(painted(true));
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(r.keys.finished());
}

// An arrow arriving while an undo or a redo of a fill runs waits for its end.
TEST(Undo, ArrowDuringUndoWaitsForItsEnd) {
  for (const bool redo : {false, true})
    for (const int draws : {1, 12, 40}) {
      SCOPED_TRACE(testing::Message() << (redo ? "redo" : "undo") << " after " << draws << " draws");
      EditorRun r(6, 5);
      r.keys.keys(pluses(18) + "b" + Z + (redo ? Y : "")).keypadAfterDraws(R, draws).idle();
      EXPECT_EQ(r.start(), kScriptEnded);
      const int colour = redo ? 18 : 0;
      EXPECT_EQ(r.run.state.BackgroundColour, colour);
      EXPECT_EQ(r.run.state.Cursor, (Point{8, 4}));
      EXPECT_EQ(spriteFault(r.machine.screen, r.run.params, [colour](int, int) { return colour; }), "");
      EXPECT_EQ(gridLineFault(r.machine.screen, r.run.params, {8, 4}, {12, 8}), "");
    }
}

}  // namespace
}  // namespace qor::test
