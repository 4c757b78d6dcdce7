#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "machine/keys.h"
#include "startend/dialog_texts.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// Answers the whole dialog; the file name lands in a fresh folder unless it is given.
struct DialogRun : HeadlessRun {
  TempFolder folder;
  std::string name() const { return folder.file("sprite.bas"); }
};

// Makes the folder the current one while it lives, then goes back.
struct InFolder {
  fs::path previous = fs::current_path();
  explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(previous); }
};

// The rows of the text screen with their trailing blanks dropped.
std::vector<std::string> screenLines(const Screen& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string line = textAt(screen, row, 1, screen.columns());
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// How many rows of the text screen begin with the prompt.
int promptsShown(const Screen& screen, std::string_view prompt) {
  const auto lines = screenLines(screen);
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return std::string_view(line).starts_with(prompt.substr(0, prompt.size() - 1));
  }));
}

std::vector<fs::path> folderContents(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
  return entries;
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
    r.keys.answer(c.width).answer(c.height);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.run.params.SpriteWidth, c.w);
    EXPECT_EQ(r.run.params.SpriteHeight, c.h);
    const auto lines = screenLines(r.machine.screen);
    const std::string echo = c.echo;
    EXPECT_EQ(lines[3], echo.substr(0, echo.find_last_not_of(' ') + 1)) << c.echo;
    EXPECT_EQ(textAt(r.machine.screen, 4, 1, static_cast<int>(echo.size())), echo);
  }
  DialogRun r;
  const InFolder here(r.folder.path);
  r.keys.answer("16").answer("8").answer("").answer("").answer("").key("q");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.params.OutputFileName, "noname.bas");
  EXPECT_EQ(r.run.params.XVarName, "x");
  EXPECT_EQ(r.run.params.YVarName, "y");
  EXPECT_TRUE(folderContents(r.folder.path).empty()) << "the probe leaves no file behind";
  EXPECT_EQ(r.machine.screen.mode(), kMode320);
}

// Sizes out of range are clamped at once; a fractional size or an answer that is no
// number brings the prompt back.
TEST(Dialog, SizeAnswersClampOrAskAgain) {
  struct Case {
    std::vector<const char*> widths, heights;
    int w, h;
  };
  const Case cases[] = {
      {{"0.5"}, {"1"}, 1, 1},      {{"-7"}, {"2"}, 1, 2},         {{"60.5"}, {"3"}, 60, 3},
      {{"1000"}, {"4"}, 60, 4},    {{"1.5", "10"}, {"5"}, 10, 5}, {{"59.9", "10"}, {"6"}, 10, 6},
      {{"abc", "7"}, {"7"}, 7, 7}, {{"8"}, {"43"}, 8, 42},        {{"9"}, {"41.5", "5"}, 9, 5},
      {{"11"}, {"0.5"}, 11, 1},    {{""}, {"-3"}, 1, 1},
      // Read as single precision reals, these are whole numbers.
      {{"10.0000001"}, {"1.00000001"}, 10, 1}, {{"59.99999999"}, {"41.9999999"}, 60, 42},
      {{"9.999999", "9"}, {"1.0000001", "2"}, 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "widths " << testing::PrintToString(c.widths) << " heights "
                                    << testing::PrintToString(c.heights));
    DialogRun r;
    for (const char* answer : c.widths) r.keys.answer(answer);
    for (const char* answer : c.heights) r.keys.answer(answer);
    EXPECT_EQ(r.start(), kScriptEnded);  // at the file-name prompt
    EXPECT_EQ(r.run.params.SpriteWidth, c.w);
    EXPECT_EQ(r.run.params.SpriteHeight, c.h);
    EXPECT_EQ(promptsShown(r.machine.screen, dialog_texts::kWidthPrompt), static_cast<int>(c.widths.size()));
    EXPECT_EQ(promptsShown(r.machine.screen, dialog_texts::kHeightPrompt), static_cast<int>(c.heights.size()));
  }
}

// The prompts are code page 866 bytes; the long prompts' last blank goes to the next
// row, where the answer is typed. Variable names are taken as typed.
TEST(Dialog, PromptsAsCodePage866Bytes) {
  DialogRun r;
  const InFolder here(r.folder.path);
  r.keys.answer("16").answer("8").answer("s.bas").answer("123").answer("a b");
  EXPECT_EQ(r.start(), kScriptEnded);  // at the wait for a key
  const std::string x(dialog_texts::kXVarPrompt), y(dialog_texts::kYVarPrompt);
  ASSERT_EQ(x.size(), 81u);
  ASSERT_EQ(y.size(), 81u);
  const std::vector<std::string> expected = {std::string(dialog_texts::kNotice),
                                             std::string(dialog_texts::kWidthPrompt) + "16",
                                             std::string(dialog_texts::kHeightPrompt) + "8",
                                             " 16  x  8",
                                             std::string(dialog_texts::kFilePrompt) + "s.bas",
                                             x.substr(0, 80),
                                             " 123",
                                             y.substr(0, 80),
                                             " a b",
                                             std::string(dialog_texts::kPressAnyKey)};
  const auto lines = screenLines(r.machine.screen);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "row " << i + 1;
  for (size_t i = expected.size(); i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "row " << i + 1;
  EXPECT_EQ(r.run.params.XVarName, "123");
  EXPECT_EQ(r.run.params.YVarName, "a b");
  EXPECT_EQ(r.machine.screen.mode(), kTextMode);
}

// The probe creates nothing, and an existing file keeps its bytes and its time stamp.
TEST(Dialog, ProbeLeavesTheFolderAsItWas) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing file" : "no file");
    DialogRun r;
    const std::string contents = std::string("old\r\n\0\xff contents", 16);
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    if (existing) {
      writeFile(r.name(), contents);
      fs::last_write_time(r.name(), stamp);
    }
    r.keys.answer("16").answer("8").answer(r.name()).answer("").answer("").key("q");
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.machine.screen.mode(), kMode320);
    EXPECT_EQ(r.run.params.OutputFileName, r.name());
    if (existing) {
      EXPECT_EQ(folderContents(r.folder.path), std::vector<fs::path>{"sprite.bas"});
      EXPECT_EQ(readFile(r.name()), contents);
      EXPECT_EQ(fs::last_write_time(r.name()), stamp);
    } else {
      EXPECT_TRUE(folderContents(r.folder.path).empty());
    }
  }
}

// A name under which no file can be made brings the prompt back; the next good name
// is taken.
TEST(Dialog, UncreatableNameAskedAgain) {
  DialogRun base;
  for (const std::string& bad : {base.folder.file("missing/sprite.bas"), base.folder.path.string()}) {
    SCOPED_TRACE(bad);
    DialogRun r;
    r.keys.answer("16").answer("8").answer(bad).answer(r.name()).answer("").answer("");
    EXPECT_EQ(r.start(), kScriptEnded);  // at the wait for a key
    EXPECT_EQ(promptsShown(r.machine.screen, dialog_texts::kFilePrompt), 2);
    EXPECT_EQ(r.run.params.OutputFileName, r.name());
    EXPECT_EQ(promptsShown(r.machine.screen, dialog_texts::kXVarPrompt), 1);
    EXPECT_FALSE(fs::exists(base.folder.path / "missing"));
    EXPECT_TRUE(folderContents(r.folder.path).empty());
  }
}

// A key already waiting ends the wait without a single empty read, whatever key it is,
// and is thrown away: the editor's first key read finds the script used up.
TEST(Dialog, TypedAheadKeyEndsTheWait) {
  struct Case {
    const char* name;
    std::function<void(HeadlessBackend&)> press;
  };
  const Case cases[] = {{"f", [](HeadlessBackend& k) { k.key("f"); }},
                        {"cursor-block up", [](HeadlessBackend& k) { k.key(keys::kUp); }},
                        {"keypad down", [](HeadlessBackend& k) { k.keypad(kTrapDown); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun r;
    r.keys.answer("16").answer("8").answer(r.name()).answer("").answer("");
    c.press(r.keys);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.keys.emptyReads(), 0u);
    EXPECT_EQ(r.machine.screen.mode(), kMode320);
    EXPECT_EQ(r.run.state.FmFlag, 0);
    EXPECT_EQ(r.run.state.LastKey, "");
  }
}

// Ctrl+Break at any moment of the dialog gives the break report; a key then ends the run.
TEST(Dialog, CtrlBreakEndsWithBreakReport) {
  for (const int answersBefore : {0, 2, 3, 5}) {
    SCOPED_TRACE(answersBefore);
    DialogRun r;
    const char* const answers[] = {"16", "8", "", "", ""};
    const InFolder here(r.folder.path);
    for (int i = 0; i < answersBefore; ++i) r.keys.answer(answers[i]);
    if (answersBefore < 5) r.keys.keys("ab");  // half an answer typed
    r.keys.ctrlBreak().key("q");
    EXPECT_EQ(r.start(), 130);
    EXPECT_EQ(r.machine.screen.mode(), kTextMode);
    const auto lines = screenLines(r.machine.screen);
    const auto report = std::find(lines.begin(), lines.end(), "*Break*");
    ASSERT_NE(report, lines.end());
    ASSERT_NE(report + 1, lines.end());
    EXPECT_EQ(report[1], "Hit any key to return to system");
    EXPECT_TRUE(folderContents(r.folder.path).empty());
  }
}

}  // namespace
}  // namespace qor::test
