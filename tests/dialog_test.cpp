/*
 * Feeds the start-up dialog scripted answers and checks the size echo, the stored parameters and
 * the defaults. The size cases stop inside the dialog, while its text screen still stands; the
 * last run goes through it into the editor's graphics mode.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp866.h"
#include "platform/keys.h"
#include "startend/dialog_texts.h"
#include "tests/test_support.h"

namespace qor::test {
namespace {

// Answers the whole dialog; the file name lands in a fresh folder unless it is given.
struct DialogRun : HeadlessRun {
  TempFolder folder;
  std::string name() const { return folder.file("sprite.bas"); }
};

// The rows of the text screen with their trailing blanks dropped.
std::vector<std::string> screenLines(const Screen& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string line = textAt(screen, row, 1, screen.columns());
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

TEST(Dialog, EchoLineAndDefaults) {
  struct Case {
    const char* width;
    const char* height;
    const char* echo;
    int w, h;
  };
  for (const Case c : {Case{"16", "8", " 16  x  8 ", 16, 8}, Case{"60", "42", " 60  x  42 ", 60, 42},
                       Case{"", "", " 1  x  1 ", 1, 1}}) {
    DialogRun r;
    // With only two answers the script ends before the file name is given, which leaves the echo
    // on the screen to be read.
    r.keys.answer(c.width).answer(c.height);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.params.SpriteWidth, c.w);
    EXPECT_EQ(r.run.params.SpriteHeight, c.h);
    const auto lines = screenLines(r.machine.screen);
    const std::string echo = c.echo;
    // Index 3 is screen row 4. Comparing the whole trimmed row also shows that nothing else is
    // printed on it; the next check covers the echo's trailing blank.
    EXPECT_EQ(lines[3], echo.substr(0, echo.find_last_not_of(' ') + 1)) << c.echo;
    EXPECT_EQ(textAt(r.machine.screen, 4, 1, static_cast<int>(echo.size())), echo);
  }
  DialogRun r;
  // The default file name has no folder, so the working directory decides where the dialog's probe
  // happens.
  std::filesystem::current_path(r.folder.path);
  // The three empty answers take the defaults for the file and both variable names; "q" is the key
  // after the dialog.
  r.keys.answer("16").answer("8").answer("").answer("").answer("").key("q");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.params.OutputFileName, "noname.bas");
  EXPECT_EQ(r.run.params.XVarName, "x");
  EXPECT_EQ(r.run.params.YVarName, "y");
  EXPECT_FALSE(std::filesystem::exists(r.folder.path / "noname.bas")) << "the probe leaves no file behind";
  EXPECT_EQ(r.machine.screen.mode(), kMode320);
}

}  // namespace
}  // namespace qor::test
