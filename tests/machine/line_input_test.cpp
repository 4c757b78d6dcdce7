#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/keys.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

// One line input and what comes of it. The script's chunks are typed one character
// a key, except a chunk that is an extended key ("\0" and a scan code).
struct Case {
  Case(const char* what, bool number, std::vector<std::string> script, double value = 0, std::string text = "",
       std::vector<std::string> lines = {}, int status = -1, int row = 1)
      : what(what),
        number(number),
        script(std::move(script)),
        value(value),
        text(std::move(text)),
        lines(std::move(lines)),
        status(status),
        row(row) {}

  const char* what;
  bool number;
  std::vector<std::string> script;
  double value;      // number
  std::string text;  // text
  // The rows just above where the cursor ends (at column 1), with their trailing
  // blanks dropped; every other row is blank. Not checked when empty.
  std::vector<std::string> lines;
  int status;  // how the run ends, or -1 when the input returns
  int row;     // where the prompt is printed
};

std::string trimmedRow(const Screen& screen, int row) {
  std::string text = textAt(screen, row, 1, screen.columns());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const std::string k255(255, 'a');
const std::string kPrompt = "N: ";
const std::string kRedo = "Redo from start";

TEST(LineInput, AnswersAndOutcomes) {
  using namespace keys;
  const Case cases[] = {
      // The sizes the dialog is given.
      {"empty", true, {"\r"}, 0, "", {"N:"}},
      {"0.5", true, {"0.5\r"}, 0.5, "", {"N: 0.5"}},
      {"-7", true, {"-7\r"}, -7},
      {"60.5", true, {"60.5\r"}, 60.5},
      {"1000", true, {"1000\r"}, 1000},
      {"1.5", true, {"1.5\r"}, 1.5},
      {"59.9", true, {"59.9\r"}, 59.9},
      {"10", true, {"10\r"}, 10},
      {"43", true, {"43\r"}, 43},
      {"41.5", true, {"41.5\r"}, 41.5},
      {"largest", true, {"1.7e38\r"}, 1.7e38},
      {"beyond seven digits", true, {"10.0000001\r"}, 10},
      // Forms that are asked for again.
      {"word", true, {"abc\r", "5\r"}, 5, "", {"N: abc", kRedo, "N: 5"}},
      {"two items", true, {"1 2\r", "1,2\r", "3\r"}, 3, "", {"N: 1 2", kRedo, "N: 1,2", kRedo, "N: 3"}},
      {"too large",
       true,
       {"1e39\r", "-1e39\r", "7\r"},
       7,
       "",
       {"N: 1e39", "Overflow", kRedo, "N: -1e39", "Overflow", kRedo, "N: 7"}},
      {"comma in text", false, {"a,b\r", "ab\r"}, 0, "ab", {"N: a,b", kRedo, "N: ab"}},
      {"quoted text", false, {"\"a, b\"\r"}, 0, "a, b", {"N: \"a, b\""}},
      {"text after quotes", false, {"\"a\" b\r", "c\r"}, 0, "c", {"N: \"a\" b", kRedo, "N: c"}},
      // Blanks around an answer are dropped, inner ones kept.
      {"blanks number", true, {"  42  \r"}, 42},
      {"blanks text", false, {"  a b  \r"}, 0, "a b"},
      {"blanks only", false, {"   \r"}, 0, ""},
      // At most 255 characters.
      {"255 kept", false, {k255 + "\r"}, 0, k255},
      {"longer stops", false, {k255 + "bcd\r"}, 0, k255},
      {"edit at 255", false, {k255, kHome, "z", kBackspace, "\r"}, 0, k255},
      // Editing keys.
      {"left insert", false, {"ac", kLeft, "b\r"}, 0, "abc", {"N: abc"}},
      {"home end", false, {"bc", kHome, "a", kEnd, "d\r"}, 0, "abcd", {"N: abcd"}},
      {"backspace", false, {"abxc", kLeft, kBackspace, "\r"}, 0, "abc", {"N: abc"}},
      {"delete", false, {"axbc", kHome, kRight, kDelete, "\r"}, 0, "abc", {"N: abc"}},
      {"shown line shrinks", false, {"abcd", kBackspace, kBackspace, "\r"}, 0, "ab", {"N: ab"}},
      {"edges", false, {kLeft, kBackspace, "ab", kRight, kDelete, "c\r"}, 0, "abc", {"N: abc"}},
      {"edit number", true, {"15", kLeft, "2", kEnd, "0\r"}, 1250, "", {"N: 1250"}},
      // An answer running past the bottom row: the screen scrolls and the field follows.
      {"scrolls",
       false,
       {std::string(100, 'q'), kHome, "x\r"},
       0,
       "x" + std::string(100, 'q'),
       {kPrompt + "x" + std::string(76, 'q'), std::string(24, 'q')},
       -1,
       25},
      // Ctrl+C ends the run with the break report; the end comes after a key.
      {"ctrl+c", false, {"12\x03", "k"}, 0, "", {"N: 12", "*Break*", "Hit any key to return to system"}, 130},
      {"ctrl+c on first row of two",
       false,
       {std::string(100, 'q'), kHome, "\x03", "k"},
       0,
       "",
       {kPrompt + std::string(77, 'q'), std::string(23, 'q'), "*Break*", "Hit any key to return to system"},
       130},
      {"ctrl+c waits", true, {"12\x03"}, 0, "", {"N: 12", "*Break*", "Hit any key to return to system"}, kScriptEnded},
      {"script ends", true, {"12"}, 0, "", {}, kScriptEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend backend;
    for (const std::string& chunk : c.script) {
      if (chunk.size() == 2 && chunk[0] == '\0') {
        backend.key(chunk);
      } else {
        backend.keys(chunk);
      }
    }
    Machine machine(backend);
    Screen& screen = machine.screen;
    screen.locate(c.row, 1);
    double value = 0;
    std::string text;
    const int status = endStatus([&] {
      if (c.number) {
        value = machine.run(machine.inputNumber(kPrompt));
      } else {
        text = machine.run(machine.inputText(kPrompt));
      }
    });
    EXPECT_EQ(status, c.status);
    if (c.status == -1) {
      EXPECT_TRUE(backend.finished()) << "the input ends with the Enter of its answer";
      EXPECT_EQ(value, static_cast<float>(c.value)) << "a number answer is a single precision real";
      EXPECT_EQ(text, c.text);
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(screen.cursorColumn(), 1);
      const int first = screen.cursorRow() - static_cast<int>(c.lines.size());
      for (int row = 1; row <= screen.rows(); ++row) {
        const bool listed = row >= first && row < screen.cursorRow();
        EXPECT_EQ(trimmedRow(screen, row), listed ? c.lines[static_cast<size_t>(row - first)] : "") << "row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace qor::test
