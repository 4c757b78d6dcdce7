// Line input: the prompt, an edited line of up to 255 characters, and the answer rules.
#include <algorithm>

#include "machine/input_parse.h"
#include "machine/keys.h"
#include "machine/machine.h"

namespace qor {
namespace {

constexpr size_t kLongestLine = 255;
const std::string kEmptyField;

// The field where the line is typed, following the screen as it scrolls.
class Field {
 public:
  explicit Field(Screen& screen)
      : screen_(screen), row_(screen.cursorRow()), column_(screen.cursorColumn()), scrolls_(screen.scrollCount()) {
    if (column_ > screen.columns()) row_ += 1, column_ = 1;  // the prompt ended at the row's end
  }

  // Shows the text, blanks out what was shown beyond it, and puts the cursor at caret.
  void show(const std::string& text, size_t caret) {
    placeAt(0);
    for (char ch : text) screen_.putChar(static_cast<std::uint8_t>(ch));
    for (size_t i = text.size(); i < shown_; ++i) screen_.putChar(' ');
    follow();
    shown_ = text.size();
    placeAt(caret);
  }

  // Puts the cursor right after the text, where the line end follows.
  void leaveAfter(size_t length) {
    placeAt(length == 0 ? 0 : length - 1);
    if (length > 0) screen_.placeAfter(screen_.cursorRow(), screen_.cursorColumn());
  }

 private:
  void follow() {
    row_ -= static_cast<int>(screen_.scrollCount() - scrolls_);
    scrolls_ = screen_.scrollCount();
  }

  void placeAt(size_t offset) {
    follow();
    const int cols = screen_.columns();
    const int linear = column_ - 1 + static_cast<int>(offset);
    int row = row_ + linear / cols;
    while (row > screen_.rows()) {
      screen_.locate(screen_.rows(), 1);
      screen_.newLine();
      follow();
      row = row_ + linear / cols;
    }
    screen_.locate(row, linear % cols + 1);
  }

  Screen& screen_;
  int row_, column_;
  std::uint64_t scrolls_;
  size_t shown_ = 0;
};

bool printable(const std::string& key) {
  return key.size() == 1 && static_cast<std::uint8_t>(key[0]) >= 32 && key[0] != 127;
}

// What a text answer's field opens with: typed when the field holds it and it reads
// back as itself, otherwise nothing.
std::string fieldStart(const std::string& typed) {
  const bool holds = typed.size() <= kLongestLine && parseTextAnswer(typed) == typed &&
                     std::all_of(typed.begin(), typed.end(), [](char ch) { return printable(std::string(1, ch)); });
  return holds ? typed : "";
}

}  // namespace

Task<std::string> Machine::readLine(std::string_view prompt, const std::string& typed) {
  screen.print(prompt);
  Field field(screen);
  std::string text = typed;
  size_t caret = text.size();
  screen.showInputCursor(true);
  for (;;) {
    field.show(text, caret);
    std::string key;
    if (!typedAhead_.empty()) {
      key = co_await readKey();
    } else if (const auto event = co_await poll(PollPoint::LineInput)) {
      key = (co_await taken(*event)).key;
    }
    if (key.empty()) continue;
    if (key == keys::kF1) {
      co_await help();
      continue;
    }
    if (key == keys::kCtrlC) {
      field.leaveAfter(text.size());
      co_await breakReport();
    }
    if (key == keys::kEnter) break;
    if (key == keys::kLeft && caret > 0) --caret;
    if (key == keys::kRight && caret < text.size()) ++caret;
    if (key == keys::kHome) caret = 0;
    if (key == keys::kEnd) caret = text.size();
    if (key == keys::kBackspace && caret > 0) text.erase(--caret, 1);
    if (key == keys::kDelete && caret < text.size()) text.erase(caret, 1);
    if (printable(key) && text.size() < kLongestLine) text.insert(caret++, 1, key[0]);
  }
  screen.showInputCursor(false);
  field.leaveAfter(text.size());
  screen.newLine();
  co_return text;
}

// The prompt is kept: the caller's text need last only until the input starts.
Task<double> Machine::inputNumber(std::string_view prompt) {
  const std::string asked(prompt);
  for (;;) {
    const NumberAnswer answer = parseNumberAnswer(co_await readLine(asked, kEmptyField));
    if (answer.outcome == NumberAnswer::Outcome::Value) co_return answer.value;
    if (answer.outcome == NumberAnswer::Outcome::Overflow) screen.print("Overflow", true);
    screen.print("Redo from start", true);
  }
}

Task<std::string> Machine::inputText(std::string_view prompt) { return inputText(prompt, kEmptyField); }

Task<std::string> Machine::inputText(std::string_view prompt, const std::string& typed) {
  const std::string asked(prompt);
  const std::string start = fieldStart(typed);
  for (;;) {
    if (auto answer = parseTextAnswer(co_await readLine(asked, start))) co_return *answer;
    screen.print("Redo from start", true);
  }
}

}  // namespace qor
