#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/screen_layout.h"
#include "machine/keys.h"
#include "startend/dialog_texts.h"
#include "startend/program.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// Whether some row of the screen shows the text: as characters in the text mode, as
// glyphs of that colour in a graphics mode.
bool shows(const Screen& screen, std::string_view text, int colour) {
  for (int row = 1; row <= screen.rows(); ++row) {
    const std::string line = screen.mode() == kTextMode ? textAt(screen, row, 1, screen.columns())
                                                        : glyphsAt(screen, row, 1, screen.columns(), colour);
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The program taken from wait to wait as the page's host does: it returns at each wait
// (a read that found nothing) and goes on only when the host resumes it.
struct SteppedRun {
  HeadlessBackend keys;
  Machine machine{keys};
  Run run;
  int returns = 0;

  // Runs the program to its end; at each return, look sees the screen and may add to
  // the script what the person does while the program waits.
  int start(const std::function<void(SteppedRun&)>& look) {
    Task<int> program = runProgram(machine, run);
    program.start();
    while (!program.done()) {
      EXPECT_TRUE(machine.waiting());
      ++returns;
      look(*this);
      machine.hostWait();
      machine.resume();
    }
    return program.result();
  }
};

// Every wait of the program returns to the host, showing what it waits under, and
// takes the key the host gives it there.
TEST(Waits, EveryWaitReturnsToTheHostAndTakesWhatComesMeanwhile) {
  struct Case {
    const char* wait;
    std::function<void(HeadlessBackend&)> script;  // up to the wait, which finds no key
    std::string shown;                             // what the screen shows while it waits
    int colour;
    std::string key;  // what the host gives while the program waits
    int status;       // the run's end
  };
  const auto editor = [](HeadlessBackend& keys) { openEditor(keys, 8, 8, "waits.bas"); };
  const Case cases[] = {
      {"the dialog's line input", [](HeadlessBackend&) {}, std::string(dialog_texts::kWidthPrompt.substr(0, 9)), 7, "9",
       kScriptEnded},
      {"the dialog's key", [](HeadlessBackend& keys) { keys.answer("8").answer("8").answer("").answer("").answer(""); },
       std::string(dialog_texts::kPressAnyKey), 7, "a", kScriptEnded},
      {"the help over the dialog", [](HeadlessBackend& keys) { keys.key(keys::kF1); }, "F1", -1, " ", kScriptEnded},
      {"the editor's key read", editor, "FM", 7, "\x1b", kScriptEnded},
      {"the exit question", [&](HeadlessBackend& keys) { editor(keys), keys.key("\x1b"); }, "ARE YOU",
       layout::kMarkColour, "y", kScriptEnded},
      {"the closing screen", [&](HeadlessBackend& keys) { editor(keys), keys.key("\x1b").key("y"); },
       "Press any key to Exit!", 9, "a", 0},
      {"the break report in the dialog", [](HeadlessBackend& keys) { keys.ctrlBreak(); },
       "Hit any key to return to system", 7, "a", 130},
      {"the break report in the editor", [&](HeadlessBackend& keys) { editor(keys), keys.ctrlBreak(); },
       "Hit any key to return to system", 7, "a", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    SteppedRun stepped;
    c.script(stepped.keys);
    stepped.keys.idle(1);
    bool given = false;
    const int status = stepped.start([&](SteppedRun& at) {
      if (given || !at.keys.finished()) return;
      // The help covers the screen with texts of its own colours: it is told by the machine.
      EXPECT_TRUE(c.colour < 0 ? at.machine.helpShown() : shows(at.machine.screen, c.shown, c.colour));
      at.keys.key(c.key);
      given = true;
    });
    EXPECT_TRUE(given) << "the program waited there";
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(static_cast<std::uint64_t>(stepped.returns), stepped.keys.emptyReads())
        << "every read that found nothing returned to the host, and nothing else did";
  }
}

}  // namespace
}  // namespace qor::test
