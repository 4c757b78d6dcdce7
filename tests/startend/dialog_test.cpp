#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "machine/keys.h"
#include "spritefile/sprite_reader.h"
#include "startend/dialog_texts.h"
#include "testing/command_line_run.h"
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
      {{"0.5"}, {"1"}, 1, 1},
      {{"-7"}, {"2"}, 1, 2},
      {{"60.5"}, {"3"}, 60, 3},
      {{"1000"}, {"4"}, 60, 4},
      {{"1.5", "10"}, {"5"}, 10, 5},
      {{"59.9", "10"}, {"6"}, 10, 6},
      {{"abc", "7"}, {"7"}, 7, 7},
      {{"8"}, {"43"}, 8, 42},
      {{"9"}, {"41.5", "5"}, 9, 5},
      {{"11"}, {"0.5"}, 11, 1},
      {{""}, {"-3"}, 1, 1},
      // Read as single precision reals, these are whole numbers.
      {{"10.0000001"}, {"1.00000001"}, 10, 1},
      {{"59.99999999"}, {"41.9999999"}, 60, 42},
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

// In English the dialog shows the same texts' English words in the same order, rows
// and colours; the variable questions break between words.
TEST(Dialog, EnglishTextsInTheSameRowsAndColours) {
  std::vector<TextCell> russianCells;
  for (const Language language : {Language::Russian, Language::English}) {
    DialogRun r;
    r.run.language = language;
    const InFolder here(r.folder.path);
    r.keys.answer("16").answer("8").answer("s.bas").answer("123").answer("a b");
    EXPECT_EQ(r.start(), kScriptEnded);  // at the wait for a key
    EXPECT_EQ(r.machine.screen.mode(), kTextMode);
    EXPECT_EQ(r.run.params.XVarName, "123");
    if (language == Language::Russian) {
      russianCells = r.machine.screen.cells();
      continue;
    }
    const std::vector<std::string> expected = {
        "The QOR sprite editor: a 256-colour picture is saved as a BASIC program.",
        "Enter X: 16",
        "Enter Y: 8",
        " 16  x  8",
        "Enter the file name: s.bas",
        "Enter the name of the variable that holds the X coordinate of the sprite's top",
        "left corner: 123",
        "Enter the name of the variable that holds the Y coordinate of the sprite's top",
        "left corner: a b",
        "Press any key..."};
    const auto lines = screenLines(r.machine.screen);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "row " << i + 1;
    for (size_t i = expected.size(); i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << "row " << i + 1;
    const std::vector<TextCell>& cells = r.machine.screen.cells();
    ASSERT_EQ(cells.size(), russianCells.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].colour, russianCells[i].colour) << "cell " << i;
  }
}

// A whole run in either language, with the same answers (wrong ones among them), the
// same presses and a save, writes the same file and ends the same way.
TEST(Dialog, EnglishAnswersGiveTheSameFile) {
  std::string russianFile;
  for (const char* language : {"ru", "en"}) {
    SCOPED_TRACE(language);
    TempFolder folder;
    const std::string path = folder.file("star.bas");
    HeadlessBackend script;
    script.answer("abc").answer("4.5").answer("4").answer("99").answer(folder.file("no/such.bas")).answer(path);
    script.answer("px").answer("\"py\"").key("q");
    script.keys("+++ ").idle().keypad(kTrapRight).idle().keys("++ s").key(keys::kEscape).key("y").key("q");
    const Qor qor({"--lang", language}, script);
    EXPECT_EQ(qor.status, 0);
    EXPECT_EQ(qor.err, "");
    const Result<SpriteReading> reading = readSpriteFile(path);
    ASSERT_TRUE(reading.ok()) << reading.reason();
    EXPECT_EQ(reading.value().sprite.width, 4);
    EXPECT_EQ(reading.value().sprite.height, 42);
    EXPECT_EQ(reading.value().sprite.xName, "px");
    EXPECT_EQ(reading.value().sprite.yName, "py");
    if (russianFile.empty())
      russianFile = readFile(path);
    else
      EXPECT_EQ(readFile(path), russianFile);
  }
}

// F1 at each question shows the keys and the question in English beside them, in
// either language; the next key brings the question back.
TEST(Dialog, HelpExplainsTheQuestionInEnglish) {
  struct Case {
    int answered;  // questions answered before F1
    std::string question, answer;
  };
  const Case cases[] = {
      {0, "Enter X:",
       "the sprite's width in pixels, 1 to 60: a larger one becomes 60, a smaller one 1, a fraction is asked again"},
      {1, "Enter Y:",
       "the sprite's height in pixels, 1 to 42: a larger one becomes 42, a smaller one 1, a fraction is asked again"},
      {2, "Enter the file name:",
       "the file the save key writes; empty keeps the name offered (noname.bas unless the command line named one). A "
       "name under which no file can be written is asked again"},
      {3, "Enter the name of the variable that holds the X coordinate of the sprite's top left corner:",
       "the saved program draws the sprite at the position held in this BASIC variable; empty gives x"},
      {4, "Enter the name of the variable that holds the Y coordinate of the sprite's top left corner:",
       "the saved program draws the sprite at the position held in this BASIC variable; empty gives y"},
  };
  // The words of the rows from `row` on beside the keys, up to a blank row.
  const auto aside = [](const Screen& screen, int& row) {
    std::string text;
    for (std::string line; !(line = textAt(screen, row, 42, 39)).empty() && line != std::string(39, ' '); ++row) {
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_LE(line.size(), 38u);
      text += (text.empty() ? "" : " ") + line;
    }
    return text;
  };
  for (const Language language : {Language::Russian, Language::English}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.question);
      DialogRun r;
      r.run.language = language;
      const char* const answers[] = {"16", "8", "", "", ""};
      const InFolder here(r.folder.path);
      for (int i = 0; i < c.answered; ++i) r.keys.answer(answers[i]);
      std::optional<Screen> help;
      r.keys.key(keys::kF1);
      r.keys.mark([&] { help = r.machine.screen; });
      r.keys.key("x");
      EXPECT_EQ(r.start(), kScriptEnded);
      ASSERT_TRUE(help);
      EXPECT_EQ(textAt(*help, 1, 1, 8), "QOR KEYS");
      EXPECT_EQ(textAt(*help, 1, 42, 12), "THE QUESTION");
      int row = 2;
      EXPECT_EQ(aside(*help, row), c.question);
      ++row;
      EXPECT_EQ(textAt(*help, row++, 42, 10), "THE ANSWER");
      EXPECT_EQ(aside(*help, row), c.answer);
      EXPECT_NE(textAt(r.machine.screen, 1, 42, 12), "THE QUESTION") << "the key after F1 ends the help";
    }
  }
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
