// The window system's close request and the signals that ask a run to end, at each
// stage of a run.
#include <gtest/gtest.h>

#include <csignal>

#include "machine/keys.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

void expectQuestion(const Screen& screen, bool shown) {
  const int colour = shown ? 40 : 0;
  EXPECT_EQ(glyphsAt(screen, 1, 33, 7, colour), shown ? "ARE YOU" : "       ");
  EXPECT_EQ(glyphsAt(screen, 3, 33, 6, colour), shown ? "(Y/N)?" : "      ");
}

// Without unsaved changes a close request ends the run at once, status 0: in the
// dialog, in the editor before any change or after a save, on the closing screen.
TEST(CloseRequest, EndsAtOnceWithNothingUnsaved) {
  struct Case {
    const char* where;
    std::function<void(EditorRun&)> before;
  };
  const Case cases[] = {
      {"the editor, nothing changed", [](EditorRun& r) { r.keys.idle(1); }},
      {"the editor, changes saved", [](EditorRun& r) { r.keys.keys("++ s"); }},
      {"the editor, changes undone", [](EditorRun& r) { r.keys.keys("++ ").key(keys::kCtrlZ); }},
      {"the closing screen", [](EditorRun& r) { r.keys.keys("++ ").key(keys::kEscape).key("y"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EditorRun r(4, 3);
    c.before(r);
    r.keys.closeRequest();
    EXPECT_EQ(r.start(), 0);
    EXPECT_TRUE(r.keys.finished());
  }
  HeadlessRun dialog;
  dialog.keys.answer("5").closeRequest();
  EXPECT_EQ(dialog.start(), 0) << "in the dialog's line input";
}

// With unsaved changes a close request asks as Escape does: "n" goes back with
// everything as it was, "y" leaves through the closing screen.
TEST(CloseRequest, AsksWithUnsavedChanges) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    EditorRun r(4, 3);
    r.keys.keys("+++ ");
    Screen before;
    EditorState state;
    r.keys.mark([&] { before = r.machine.screen, state = r.run.state; });
    r.keys.closeRequest();
    r.keys.mark([&] { expectQuestion(r.machine.screen, true); });
    r.keys.closeRequest();
    r.keys.mark([&] { expectQuestion(r.machine.screen, true); });
    r.keys.key(answer);
    r.keys.mark([&] {
      if (*answer == 'n') {
        EXPECT_EQ(screenDifference(r.machine.screen, before), "");
        EXPECT_EQ(editingDifferences(r.run.state, state), "");
        EXPECT_TRUE(r.run.history.unsavedChanges());
      } else {
        EXPECT_EQ(r.machine.screen.mode(), kMode640) << "the closing screen";
      }
    });
    EXPECT_EQ(r.start(), kScriptEnded);
  }
}

// SIGTERM, SIGHUP and SIGINT end the run with 128 + the signal's number, wherever it is.
TEST(EndSignals, EndWithTheSignalsStatus) {
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(number);
    EditorRun editing(4, 3);
    editing.keys.keys("++ ").endSignal(number);
    EXPECT_EQ(editing.start(), 128 + number);
    EditorRun asking(4, 3);
    asking.keys.keys("++ ").key(keys::kEscape).endSignal(number);
    EXPECT_EQ(asking.start(), 128 + number) << "while the exit question shows";
    HeadlessRun dialog;
    dialog.keys.endSignal(number);
    EXPECT_EQ(dialog.start(), 128 + number) << "in the dialog";
  }
}

}  // namespace
}  // namespace qor::test
