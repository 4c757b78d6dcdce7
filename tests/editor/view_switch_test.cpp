#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/exit_status.h"
#include "machine/keys.h"
#include "testing/command_line_run.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

// The pieces of a 16 x 8 sprite's editor screen, the Cursor on cell (column, row).
ViewPieces piecesAt(int column, int row) {
  const int x = 4 + 4 * column, y = 4 + 4 * row;
  return {{0, 0, 72, 40}, {255, 0, 319, 199}, {2, 178, 259, 191}, {x, y, x + 4, y + 4}};
}

struct Outcome {
  Screen screen;
  EditorState state;
  std::string saved;
  std::vector<std::optional<ViewPieces>> views;
};

// A 16 x 8 sprite's run of `script` after the first pass, then a save. Where the
// script calls z(key), the key is pressed when `switching`, and otherwise a key read
// finds no key, so that both runs make the same passes.
using Script = std::function<void(HeadlessBackend&, const std::function<void(const char*)>& z)>;
Outcome runOf(const Script& script, bool switching) {
  EditorRun r(16, 8);
  r.keys.idle();  // the first pass arms the keypad's traps
  script(r.keys, [&](const char* key) {
    if (switching)
      r.keys.key(key);
    else
      r.keys.idle();
  });
  r.keys.idle(2).key("s").idle(2);
  EXPECT_EQ(r.start(), kScriptEnded);
  return {r.machine.screen, r.run.state, readFile(r.file()), r.keys.views()};
}

// z, at any time, changes what is shown and nothing else: the same keys with z among
// them leave the same screen, the same state and the same saved file, while the
// backend is told to show the zoomed view of the pieces, the Cursor's cell included,
// and, at the next z, the whole screen again.
TEST(ViewSwitch, ChangesOnlyWhatIsShown) {
  struct Case {
    const char* what;
    Script script;
    std::vector<std::optional<ViewPieces>> views;  // told while switching
  };
  const Case cases[] = {
      {"painting and moving",
       [](HeadlessBackend& k, const auto& z) {
         k.keys("+++ ");
         z("z");
         k.keypad(kTrapRight).keypad(kTrapRight).keypad(kTrapDown).idle().key(" ");
         z("z");
         k.keys("f").keypad(kTrapRight).idle();
       },
       {piecesAt(0, 0), piecesAt(1, 0), piecesAt(2, 0), piecesAt(2, 1), std::nullopt}},
      {"rectangle mode, both cases",
       [](HeadlessBackend& k, const auto& z) {
         k.keys("++r");
         z("Z");
         k.keypad(kTrapRight).keypad(kTrapDown).idle();
         z("z");
         k.keys(" ");
       },
       {piecesAt(0, 0), piecesAt(1, 0), piecesAt(1, 1), std::nullopt}},
      {"a palette sweep",
       [](HeadlessBackend& k, const auto& z) {
         k.keys(",").idle(3);
         z("z");
         k.idle(3);
         z("z");
         k.keys(" ");
       },
       {piecesAt(0, 0), std::nullopt}},
      {"the exit question, declined",
       [](HeadlessBackend& k, const auto& z) {
         k.keys("+ ").key(keys::kEscape);
         z("z");
         k.idle().keys("n");
         z("z");
       },
       {piecesAt(0, 0), std::nullopt}},
      {"the keys' help shows the whole screen",
       [](HeadlessBackend& k, const auto& z) {
         z("z");
         k.key(keys::kF1).idle().keys("q").idle().keys("++ ");
         z("z");
       },
       {piecesAt(0, 0), std::nullopt, piecesAt(0, 0), std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome plain = runOf(c.script, false), switched = runOf(c.script, true);
    EXPECT_EQ(screenDifference(plain.screen, switched.screen), "");
    EXPECT_EQ(editingDifferences(plain.state, switched.state), "");
    EXPECT_FALSE(plain.saved.empty());
    EXPECT_EQ(plain.saved, switched.saved);
    EXPECT_TRUE(plain.views.empty());
    EXPECT_EQ(switched.views, c.views);
  }
}

// Ctrl+Break's report, printed where the text cursor is, shows on the whole screen.
TEST(ViewSwitch, BreakReportShowsTheWholeScreen) {
  EditorRun r(16, 8);
  std::vector<std::optional<ViewPieces>> whileReported;
  r.keys.idle().key("z").idle().ctrlBreak().idle();
  r.keys.mark([&] { whileReported = r.keys.views(); });
  r.keys.key("q");
  EXPECT_EQ(r.start(), exit_status::kBreak);
  EXPECT_EQ(whileReported, (std::vector<std::optional<ViewPieces>>{piecesAt(0, 0), std::nullopt}));
}

// --view zoomed starts in the zoomed view, which ends with the editor; --view whole is
// the default; the option takes nothing else, and only where a window opens.
TEST(ViewSwitch, ViewOption) {
  TempFolder folder;
  const std::string path = folder.file("sprite.bas");
  for (const auto& [option, views] :
       {std::pair{std::vector<std::string>{"--view", "zoomed"},
                  std::vector<std::optional<ViewPieces>>{piecesAt(0, 0), piecesAt(1, 0), std::nullopt}},
        std::pair{std::vector<std::string>{"--view", "whole"}, std::vector<std::optional<ViewPieces>>{}},
        std::pair{std::vector<std::string>{}, std::vector<std::optional<ViewPieces>>{}}}) {
    SCOPED_TRACE(option.empty() ? "no option" : option[1]);
    HeadlessBackend script;
    // The file question's field shows the path typed: Enter takes it.
    openEditor(script, 16, 8, "").idle().keypad(kTrapRight).idle().keys(" s").key(keys::kEscape).keys("y");
    std::vector<std::string> arguments = option;
    arguments.push_back(path);
    const Qor qor(arguments, script);
    EXPECT_EQ(qor.status, kScriptEnded);
    EXPECT_EQ(qor.views, views);
  }
  for (const auto& [arguments, why] :
       {std::pair{std::vector<std::string>{"--view", "large", "a.bas"}, "--view takes whole or zoomed"},
        std::pair{std::vector<std::string>{"--view", "zoomed", "--png", "a.bas", "b.png"},
                  "--view goes with editing"}}) {
    const Qor wrong(arguments);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "qor: " + std::string(why) + "\nTry qor --help for more.\n");
  }
}

}  // namespace
}  // namespace qor::test
