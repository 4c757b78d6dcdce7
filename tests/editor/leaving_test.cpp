/*
 * Scripts runs that press Esc in the editor and checks both ways on from its question: declining,
 * which resumes editing, and accepting, which leads through a closing screen to an end with status
 * 0. The whole script is queued first and nothing happens until start() plays it, so the checks
 * inside mark() callbacks run in mid-run, at their place among the keys. Snapshots taken in one
 * mark are compared in later ones, so the locals they fill must outlive start(). A run that ends
 * with kScriptEnded instead of 0 was still waiting for keys, which is how staying is told from
 * leaving.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "machine/keys.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// A run that reaches the editor and makes its first pass, which arms the arrow traps.
struct LeavingRun : EditorRun {
  LeavingRun() : EditorRun(6, 5) { keys.idle(1); }
};

// Colour 0 means that no question is expected: the same 21 character cells must then read as
// blanks.
void expectQuestion(const Screen& screen, int colour) {
  EXPECT_EQ(glyphsAt(screen, 1, 33, 7, colour), colour ? "ARE YOU" : "       ");
  EXPECT_EQ(glyphsAt(screen, 2, 33, 7, colour), colour ? "SURE   " : "       ");
  EXPECT_EQ(glyphsAt(screen, 3, 33, 7, colour), colour ? "(Y/N)? " : "       ");
}

// While the question shows, every key but y, Y, n and N is read and ignored, the
// keypad arrows too; after "n" the arrows move again from the pass that arms them.
TEST(Leaving, QuestionIgnoresOtherKeysAndArrowsComeBack) {
  LeavingRun r;
  r.keys.keys("+++ f").keypad(kTrapRight);  // FmFlag 1: the move paints
  Screen beforeEsc;
  EditorState state;
  r.keys.mark([&] { beforeEsc = r.machine.screen, state = r.run.state; });
  r.keys.key(keys::kEscape);
  Screen asked;
  r.keys.mark([&] {
    asked = r.machine.screen;
    expectQuestion(asked, 40);
    // With the trap off, a keypad arrow arrives as a key like the others and cannot move the
    // Cursor.
    EXPECT_FALSE(r.machine.trapIsOn(kTrapRight));
  });
  // The list mixes keys that would edit, move or save with a second Esc, so a command that leaked
  // through would show in the screen, the state or the file system.
  for (const std::string& key : {keys::kEscape, keys::kEnter, std::string("a"), std::string("7"), std::string(" "),
                                 std::string("s"), std::string("b"), std::string("r"), std::string("d"),
                                 std::string("q"), std::string("+"), keys::kUp, keys::kDelete})
    r.keys.key(key);
  r.keys.keypad(kTrapRight).keypad(kTrapDown).idle(3);
  r.keys.mark([&] {
    EXPECT_EQ(screenDifference(r.machine.screen, asked), "") << "nothing changed while the question shows";
    EXPECT_EQ(editingDifferences(r.run.state, state), "");
    EXPECT_FALSE(std::filesystem::exists(r.file())) << "s did not save";
  });
  r.keys.key("n");
  r.keys.mark([&] {
    EXPECT_EQ(screenDifference(r.machine.screen, beforeEsc), "") << "the decline leaves the screen as it was";
    EXPECT_EQ(editingDifferences(r.run.state, state), "");
  });
  r.keys.keypad(kTrapRight);  // read by the first pass after the decline, before it arms the traps
  r.keys.mark([&] {
    // The press was read while the traps were still off, so it is lost; the same pass then arms
    // them, and the next press moves one cell, 4 pixels.
    EXPECT_EQ(r.run.state.Cursor, state.Cursor);
    EXPECT_TRUE(r.machine.trapIsOn(kTrapRight));
  });
  r.keys.keypad(kTrapRight);
  r.keys.mark([&] { EXPECT_EQ(r.run.state.Cursor, (Point{state.Cursor.x + 4, state.Cursor.y})); });
  EXPECT_EQ(r.start(), kScriptEnded);
  // Checked after the run because a mark fills the snapshot: one move right from (4, 4) gives (8,
  // 4).
  EXPECT_EQ(state.Cursor, (Point{8, 4}));
  EXPECT_EQ(state.FmFlag, 1);
}

// A decline returns to editing exactly where it was: the screen at the key read after
// the decline equals the screen at the key read that took Esc.
TEST(Leaving, DeclineLeavesEditingAsItWas) {
  struct Case {
    const char* what;
    const char* no;
    std::function<void(HeadlessBackend&)> before, after;
    std::function<void(const qor::Run&)> check;
  };
  const Case cases[] = {
      {"painting", "N", [](HeadlessBackend& k) { k.keys("+++ f").keypad(kTrapDown).keypad(kTrapRight); },
       [](HeadlessBackend& k) { k.keypad(kTrapRight).keypad(kTrapRight); },
       [](const qor::Run& run) {
         // Down and right lead from (4, 4) to (8, 8) before Esc. Of the two presses after the
         // decline the first comes before the traps are armed and moves nothing, so only the
         // second counts: (12, 8).
         EXPECT_EQ(run.state.Cursor, (Point{12, 8}));
       }},
      {"rectangle mode", "n",
       [](HeadlessBackend& k) { k.keys("++r").keypad(kTrapRight).keypad(kTrapDown).keypad(kTrapRight); },
       [](HeadlessBackend& k) { k.key(" "); },
       [](const qor::Run& run) { EXPECT_EQ(run.state.RectMode, 0) << "the space filled the block"; }},
      {"palette sweep", "n", [](HeadlessBackend& k) { k.keys(std::string(100, '+') + ",").idle(3); },
       [](HeadlessBackend& k) { k.idle(40); },
       [](const qor::Run& run) {
         EXPECT_EQ(run.state.SweepLeft, 0);
         // A hundred presses of + take the pointer from 2 to 102, and a whole sweep is 29 moves,
         // ending at 73. Esc comes only a few passes into it, so the count is right only if the
         // sweep resumes after the decline.
         EXPECT_EQ(run.state.PalettePointer, 102 - 29) << "the sweep ran its whole way";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeavingRun r;
    c.before(r.keys);
    Screen beforeEsc;
    EditorState state;
    r.keys.mark([&] { beforeEsc = r.machine.screen, state = r.run.state; });
    r.keys.key(keys::kEscape).key(c.no);
    r.keys.mark([&] {
      EXPECT_EQ(screenDifference(r.machine.screen, beforeEsc), "");
      // Equal screens alone would not show that the question is gone, since both could contain it.
      expectQuestion(r.machine.screen, 0);
      EXPECT_EQ(editingDifferences(r.run.state, state), "");
    });
    c.after(r.keys);
    r.keys.idle(1);
    EXPECT_EQ(r.start(), kScriptEnded);
    c.check(r.run);
  }
}

TEST(Leaving, YesLeavesAndNoStays) {
  for (const char* answer : {"y", "Y", "n", "N"}) {
    SCOPED_TRACE(answer);
    const bool leaves = answer[0] == 'y' || answer[0] == 'Y';
    LeavingRun r;
    // The trailing ++ serves both answers: after y the first + is the key that ends the closing
    // screen, after n both reach the editor and raise DrawColour from 0 to 2.
    r.keys.key(keys::kEscape).key(answer).keys("++");
    r.keys.mark([&] { EXPECT_EQ(r.machine.screen.mode(), leaves ? kMode640 : kMode320); });
    EXPECT_EQ(r.start(), leaves ? 0 : kScriptEnded);
    if (!leaves) {
      EXPECT_EQ(r.run.state.DrawColour, 2) << "editing went on";
    }
  }
}

// Colours found among the pixels in a region of the screen.
std::vector<int> coloursIn(const Screen& screen, int left, int top, int right, int bottom) {
  std::vector<int> colours;
  // All four bounds are inclusive, so the whole 640 x 200 screen is 0, 0, 639, 199.
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (std::find(colours.begin(), colours.end(), screen.pixel(x, y)) == colours.end())
        colours.push_back(screen.pixel(x, y));
  // Sorting makes the result independent of the order in which the scan meets the colours, so it
  // can be compared with a plain list.
  std::sort(colours.begin(), colours.end());
  return colours;
}

TEST(Leaving, ClosingScreenEndsOnAnyKey) {
  const std::function<void(HeadlessBackend&)> closingKeys[] = {
      [](HeadlessBackend& k) { k.key("a"); }, [](HeadlessBackend& k) { k.keypad(kTrapDown); },
      [](HeadlessBackend& k) { k.key(keys::kEscape); }, [](HeadlessBackend& k) { k.key(keys::kEnter); },
      [](HeadlessBackend& k) { k.key(keys::kLeft); }};
  for (const auto& press : closingKeys) {
    LeavingRun r;
    r.keys.key(keys::kEscape).key("y");
    // Set by the last statement of the mark. A failed ASSERT returns from the callback only, so
    // this flag also reveals a mark that stopped early or never ran.
    bool shown = false;
    r.keys.mark([&] {
      const Screen& s = r.machine.screen;
      ASSERT_EQ(s.mode(), kMode640);
      ASSERT_EQ(s.width(), 640);
      EXPECT_EQ(glyphsAt(s, 1, 1, 42, 1), std::string(34, ' ') + "D.R. QOR");
      for (const int row : {2, 3}) {
        // The wording is left open: a row passes when it has no unreadable cell and is not blank.
        const std::string notice = glyphsAt(s, row, 1, 80, 1);
        EXPECT_EQ(notice.find('?'), std::string::npos) << "row " << row << " is text in colour 1";
        EXPECT_NE(notice, std::string(80, ' ')) << "row " << row;
      }
      EXPECT_EQ(glyphsAt(s, 4, 1, 50, 9), std::string(26, ' ') + "Press any key to Exit!" + std::string(2, ' '));
      EXPECT_EQ(s.pixel(320, 100), 1) << "the logo is filled";
      EXPECT_EQ(s.pixel(205, 55), 0);
      EXPECT_EQ(glyphsAt(s, 20, 30, 13, 1), "D.R. SOFTWARE");  // x 232..335, y 152..159
      // Below the texts only the logo and the caption are drawn, and the logo stays in
      // its rectangle.
      EXPECT_EQ(coloursIn(s, 0, 32, 639, 199), (std::vector<int>{0, 1}));
      // The strips from here on surround the drawing, leaving out x 200 to 440, y 50 to 150 for
      // the logo and the caption's own box below it.
      EXPECT_EQ(coloursIn(s, 0, 32, 199, 199), std::vector<int>{0});
      EXPECT_EQ(coloursIn(s, 441, 32, 639, 199), std::vector<int>{0});
      EXPECT_EQ(coloursIn(s, 200, 32, 440, 49), std::vector<int>{0});
      EXPECT_EQ(coloursIn(s, 200, 151, 231, 199), std::vector<int>{0});
      EXPECT_EQ(coloursIn(s, 336, 151, 440, 199), std::vector<int>{0});
      EXPECT_EQ(coloursIn(s, 232, 160, 335, 199), std::vector<int>{0});
      shown = true;
    });
    press(r.keys);
    // Status 0 shows that the key ended the run, not the end of the script.
    EXPECT_EQ(r.start(), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(r.machine.screen.mode(), kMode640);
    EXPECT_EQ(coloursIn(r.machine.screen, 0, 0, 639, 199), std::vector<int>{0}) << "the screen is cleared";
    EXPECT_TRUE(r.keys.finished());
  }
}

}  // namespace
}  // namespace qor::test
