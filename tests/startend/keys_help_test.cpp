// F1: the keys over the screen, and back to the screen as it was.
#include <gtest/gtest.h>

#include "machine/keys.h"
#include "startend/keys_help.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

TEST(KeysHelp, FitsBothTextGrids) {
  ASSERT_LE(keysHelpLines().size(), 25u);
  for (const std::string_view line : keysHelpLines()) {
    EXPECT_LE(line.size(), 39u) << line;
    for (const char ch : line) EXPECT_TRUE(ch >= ' ' && ch < 127) << line;
  }
}

// In the editor F1 shows the keys; the next key, whatever it is, brings back the
// screen that was there, pixel for pixel, and does nothing else: b fills nothing, a
// keypad arrow moves nothing, a press paints nothing. Then the editor goes on as before.
TEST(KeysHelp, EditorScreenComesBackPixelForPixel) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> before, returning;
  };
  const Case cases[] = {
      {"b returns", [](HeadlessBackend& k) { k.keys("+++++ll "); }, [](HeadlessBackend& k) { k.key("b"); }},
      {"a keypad arrow returns", [](HeadlessBackend& k) { k.keys("+++l "); },
       [](HeadlessBackend& k) { k.keypad(kTrapRight); }},
      {"a press returns", [](HeadlessBackend& k) { k.keys("++"); },
       [](HeadlessBackend& k) {
         k.pointer(PointerEvent::Action::Press, 10, 10).pointer(PointerEvent::Action::Release, 10, 10);
       }},
      {"in rectangle mode", [](HeadlessBackend& k) { k.keys("+++rll"); }, [](HeadlessBackend& k) { k.key(" "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r(16, 8);
    std::optional<Screen> before, help;
    EditorState state;
    std::size_t changes = 0;
    r.keys.idle();
    c.before(r.keys);
    r.keys.idle();
    r.keys.mark([&] {
      before = r.machine.screen;
      state = r.run.state;
      changes = r.run.history.changeCount();
    });
    r.keys.key(keys::kF1);
    r.keys.mark([&] { help = r.machine.screen; });
    c.returning(r.keys);
    r.keys.mark([&] {
      ASSERT_TRUE(before);
      EXPECT_EQ(screenDifference(r.machine.screen, *before), "");
      EXPECT_EQ(r.machine.screen.cells(), before->cells());
      EXPECT_EQ(r.machine.screen.cursorRow(), before->cursorRow());
      EXPECT_EQ(r.machine.screen.cursorColumn(), before->cursorColumn());
      EXPECT_EQ(editingDifferences(r.run.state, state), "") << "the help or the key that ended it changed the editor";
      EXPECT_EQ(r.run.history.changeCount(), changes);
    });
    r.keys.idle();
    EXPECT_EQ(r.start(), kScriptEnded);
    ASSERT_TRUE(help);
    EXPECT_EQ(glyphsAt(*help, 1, 1, 8, 7), "QOR KEYS");
    EXPECT_EQ(glyphsAt(*help, 3, 1, 15, 7), " keypad 8 4 6 2");
    EXPECT_NE(screenDifference(*help, *before), "");
  }
}

// At a prompt of the dialog F1 shows the keys in the text mode; the next key brings
// the prompt back as it was, with what was typed, and typing goes on.
TEST(KeysHelp, DialogPromptComesBackAsItWas) {
  TempFolder folder;
  HeadlessRun r;
  std::optional<Screen> before, help;
  r.keys.keys("1");
  r.keys.mark([&] { before = r.machine.screen; });
  r.keys.key(keys::kF1);
  r.keys.mark([&] { help = r.machine.screen; });
  r.keys.key("x");
  r.keys.mark([&] {
    ASSERT_TRUE(before);
    EXPECT_EQ(r.machine.screen.cells(), before->cells());
    EXPECT_EQ(r.machine.screen.cursorRow(), before->cursorRow());
    EXPECT_EQ(r.machine.screen.cursorColumn(), before->cursorColumn());
    EXPECT_TRUE(r.machine.screen.inputCursorShown());
  });
  r.keys.answer("6").answer("8").answer(folder.file("s.bas")).answer("").answer("").key(" ");
  EXPECT_EQ(r.start(), kScriptEnded);
  ASSERT_TRUE(help);
  EXPECT_EQ(textAt(*help, 1, 1, 8), "QOR KEYS");
  EXPECT_EQ(textAt(*help, 21, 1, 10), "THE DIALOG");
  EXPECT_FALSE(help->inputCursorShown());
  EXPECT_EQ(r.run.params.SpriteWidth, 16);
  EXPECT_EQ(r.run.params.SpriteHeight, 8);
}

}  // namespace
}  // namespace qor::test
