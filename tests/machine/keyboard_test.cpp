/*
 * Plays scripted keys to a Machine and checks when trapped arrows and Ctrl+Break take effect. A
 * key read takes in a trapped arrow but returns an empty string; the press then waits until
 * boundary() runs its handler, one press for each call, and boundary() tells whether one ran. An
 * arrow whose trap is off comes back from the key read like any other key. The fixture gives each
 * test a new keyboard, machine and list of handled traps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keys.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// A machine on a scripted keyboard whose four trap handlers note their trap numbers.
struct KeyTraps : ::testing::Test {
  // Declared before the machine, which is built from it: members are made in this order and
  // destroyed in reverse.
  HeadlessBackend keys;
  Machine machine{keys};
  std::vector<int> handled;

  KeyTraps() {
    // The handler copies trap, since the loop variable is gone by the time it runs. Setting a
    // handler does not switch its trap on; the tests do that with trapOn.
    for (const int trap : {kTrapUp, kTrapLeft, kTrapRight, kTrapDown})
      machine.setTrapHandler(trap, [this, trap] { handled.push_back(trap); });
  }
};

TEST_F(KeyTraps, TrappedPressRunsItsHandlerAtTheNextBoundaryOnly) {
  machine.trapOn(kTrapUp);
  keys.keypad(kTrapUp).key("a");
  EXPECT_EQ(machine.run(machine.readKey()), "") << "the press does not reach the key read";
  EXPECT_TRUE(handled.empty()) << "the handler waits for a boundary";
  EXPECT_EQ(machine.run(machine.readKey()), "a");
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(machine.run(machine.boundary(3)));
  EXPECT_EQ(handled, (std::vector<int>{kTrapUp}));
  // The one press was used up by the boundary before.
  EXPECT_FALSE(machine.run(machine.boundary(4)));
  EXPECT_EQ(handled.size(), 1u);
}

TEST_F(KeyTraps, SeveralPressesRunInOrder) {
  for (const int trap : {kTrapUp, kTrapLeft, kTrapRight, kTrapDown}) machine.trapOn(trap);
  // The last arrow is bound to step 7, so it stays out of the four reads and of boundaries 0 to 3
  // and 6.
  keys.keypad(kTrapDown).keypad(kTrapUp).keypad(kTrapDown).keypad(kTrapLeft).keypadAtStep(kTrapRight, 7);
  // Each read takes in one arrow; the handlers do not run until the boundaries that follow.
  for (int read = 0; read < 4; ++read) EXPECT_EQ(machine.run(machine.readKey()), "");
  for (int boundary = 0; boundary < 4; ++boundary) EXPECT_TRUE(machine.run(machine.boundary(boundary)));
  EXPECT_EQ(handled, (std::vector<int>{kTrapDown, kTrapUp, kTrapDown, kTrapLeft}));
  EXPECT_FALSE(machine.run(machine.boundary(6)));
  EXPECT_TRUE(machine.run(machine.boundary(7))) << "a press arriving at a boundary is handled there";
  EXPECT_EQ(handled.back(), kTrapRight);
}

// Found by fuzzing: an arrow scripted for a step of a pass, pending while the program
// waits for a key outside the passes (here after a Ctrl+Break), comes at the wait's
// next key read instead of hanging the run.
TEST_F(KeyTraps, ArrowForAStepComesAtAWaitOutsideThePasses) {
  keys.ctrlBreak().keypadAtStep(kTrapRight, 9);
  EXPECT_EQ(endStatus([&] { machine.run(machine.readKey()); }), 130) << "the arrow ends the break report's key wait";
  EXPECT_TRUE(keys.finished());
}

TEST_F(KeyTraps, SwitchingOffDropsWaitingPressesAndOffKeysReachTheKeyRead) {
  machine.trapOn(kTrapLeft);
  machine.trapOn(kTrapRight);
  keys.keypad(kTrapLeft).keypad(kTrapRight).keypad(kTrapLeft);
  for (int read = 0; read < 3; ++read) EXPECT_EQ(machine.run(machine.readKey()), "");
  // Drops both Left presses, the first and the third, and keeps the Right between them. So the
  // next boundary runs Right and the one after it finds nothing.
  machine.trapOff(kTrapLeft);
  EXPECT_FALSE(machine.trapIsOn(kTrapLeft));
  EXPECT_TRUE(machine.run(machine.boundary()));
  EXPECT_FALSE(machine.run(machine.boundary()));
  machine.trapOn(kTrapLeft);
  EXPECT_FALSE(machine.run(machine.boundary())) << "a dropped press does not come back";
  EXPECT_EQ(handled, (std::vector<int>{kTrapRight}));

  machine.trapOff(kTrapLeft);
  // Up and Down were never switched on and Left is off again, so only Right is held back from the
  // reads and left for the boundary.
  keys.keypad(kTrapUp).keypad(kTrapLeft).keypad(kTrapRight).keypad(kTrapDown);
  EXPECT_EQ(machine.run(machine.readKey()), keys::kUp);
  EXPECT_EQ(machine.run(machine.readKey()), keys::kLeft);
  EXPECT_EQ(machine.run(machine.readKey()), "") << "Right is still trapped";
  EXPECT_EQ(machine.run(machine.readKey()), keys::kDown);
  EXPECT_TRUE(machine.run(machine.boundary(5)));
  EXPECT_EQ(handled, (std::vector<int>{kTrapRight, kTrapRight}));
}

// Ctrl+Break ends the run with the break report and a key wait, wherever the program
// asks for input.
TEST(KeyboardBreak, CtrlBreakEndsWithBreakReport) {
  enum class At { KeyRead, Boundary, LineInput };
  for (const At at : {At::KeyRead, At::Boundary, At::LineInput}) {
    // Without a further key the script runs out while the report is still waiting.
    for (const bool keyAfter : {true, false}) {
      SCOPED_TRACE(static_cast<int>(at) * 10 + keyAfter);
      HeadlessBackend keys;
      Machine machine{keys};
      machine.trapOn(kTrapUp);
      machine.screen.print("abc");
      keys.ctrlBreak();
      if (keyAfter) keys.keypad(kTrapUp);  // ends the wait: the report switched the traps off
      const int status = endStatus([&] {
        switch (at) {
          case At::KeyRead: machine.run(machine.readKey()); break;
          case At::Boundary: machine.run(machine.boundary(2)); break;
          case At::LineInput: machine.run(machine.inputText("? ")); break;
        }
      });
      // A key that ends the report's wait gives status 130; a script that runs out first gives
      // kScriptEnded.
      EXPECT_EQ(status, keyAfter ? 130 : kScriptEnded);
      // Only the line input prints its prompt after abc. The report starts on a row of its own
      // even though the cursor stood in the middle of row 1.
      const std::string first = at == At::LineInput ? "abc? " : "abc  ";
      EXPECT_EQ(textAt(machine.screen, 1, 1, 5), first);
      EXPECT_EQ(textAt(machine.screen, 2, 1, 8), "*Break* ");
      EXPECT_EQ(textAt(machine.screen, 3, 1, 32), "Hit any key to return to system ");
      EXPECT_EQ(machine.screen.cursorRow(), 4);
      // The trap was on before the break, so the report must have switched it off; otherwise the
      // Up key would be trapped and could not end the wait.
      EXPECT_FALSE(machine.trapIsOn(kTrapUp));
    }
  }
}

}  // namespace
}  // namespace qor::test
