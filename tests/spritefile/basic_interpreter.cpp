/*
 * Runs a small BASIC program against a ModeScreen and reports the first fault with its line
 * number. Loading comes first: it splits each line into tokens and gathers labels and DATA values
 * from the whole program, so READ and RESTORE can reach values that stand further down. Running
 * then walks the token lines by recursive descent, the parsing methods sharing the cursor at_
 * within line_, while loops steer by changing number_. A broken rule is thrown as a Fault, which
 * runBasic turns into the returned text.
 */
#include "tests/spritefile/basic_interpreter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qor::test {
namespace {

constexpr size_t kLongestLine = 255, kLongestName = 40;
// Blank, label and DATA lines count too, each time the run reaches them. A loop whose body keeps
// resetting its own variable therefore ends in a fault instead of hanging the test.
constexpr long kMostStatements = 10'000'000;

// A type of its own, so that runBasic catches just the interpreter's complaints and lets other
// exceptions through.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

bool keyword(std::string_view word) {
  // These words cannot be variables. STEP has no statement of its own, but its place here keeps it
  // from being read as a name.
  static const char* const kWords[] = {"SCREEN", "LINE",    "PSET", "FOR",  "TO", "NEXT", "READ",
                                       "DATA",   "RESTORE", "IF",   "THEN", "BF", "STEP"};
  for (const char* k : kWords)
    if (upper(word) == k) return true;
  return false;
}

// One line's tokens: names (upper case), numbers and symbols.
struct Token {
  // A Number leaves text empty, and the other two kinds leave value at 0.
  enum Kind { Name, Number, Symbol } kind;
  std::string text;
  int value = 0;
};

std::vector<Token> tokens(std::string_view line) {
  std::vector<Token> out;
  for (size_t i = 0; i < line.size();) {
    const unsigned char ch = static_cast<unsigned char>(line[i]);
    if (ch == ' ') {
      ++i;
    } else if (std::isalpha(ch)) {
      size_t end = i;
      while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '.')) ++end;
      if (end - i > kLongestName) throw Fault("a name longer than 40 characters");
      out.push_back({Token::Name, upper(line.substr(i, end - i))});
      i = end;
    } else if (std::isdigit(ch)) {
      size_t end = i;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      // The token carries no sign: a minus becomes a Symbol, which value() applies later.
      out.push_back({Token::Number, "", std::stoi(std::string(line.substr(i, end - i)))});
      i = end;
    } else if (line.substr(i, 2) == "<>" || line.substr(i, 2) == "<=" || line.substr(i, 2) == ">=") {
      out.push_back({Token::Symbol, std::string(line.substr(i, 2))});
      // The two-character signs are tried before the single ones; otherwise "<=" would fall apart
      // into "<" and "=".
      i += 2;
    } else if (std::string_view("()+-,=<>:").find(static_cast<char>(ch)) != std::string_view::npos) {
      out.push_back({Token::Symbol, std::string(1, static_cast<char>(ch))});
      ++i;
    } else {
      throw Fault(std::string("an unknown character '") + static_cast<char>(ch) + "'");
    }
  }
  return out;
}

class Interpreter {
 public:
  Interpreter(ModeScreen& screen, const std::map<std::string, int>& variables) : screen_(screen) {
    // Names are stored in upper case because tokens() raises the program's names the same way.
    for (const auto& [name, value] : variables) variables_[upper(name)] = value;
  }

  // Takes the program's lines, its labels and its DATA.
  void load(std::string_view program) {
    for (size_t from = 0; from < program.size();) {
      size_t end = program.find('\n', from);
      // A last line without a newline runs to the end of the text; from then passes the size and
      // the loop stops. A final newline adds no empty line.
      if (end == std::string_view::npos) end = program.size();
      std::string_view line = program.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      from = end + 1;
    }
    // The member number_ is the counter here as well as in run(), so line() names the faulty line
    // in both phases.
    for (number_ = 0; number_ < lines_.size(); ++number_) {
      const std::string_view line = lines_[number_];
      if (line.size() > kLongestLine) throw Fault("a line longer than 255 characters");
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front()))) throw Fault("a line number");
      parsed_.push_back(tokens(line));
      const std::vector<Token>& t = parsed_.back();
      // A label stands alone on its line and maps to the count of DATA values gathered so far.
      // After DATA 5, 6, 7 a label gets 3, the index of the next value to come.
      if (t.size() == 2 && t[0].kind == Token::Name && t[1].text == ":" &&
          !labels_.emplace(t[0].text, data_.size()).second)
        throw Fault("a label twice");
      if (!t.empty() && t[0].text == "DATA") readData(line);
    }
  }

  void run() {
    long statements = 0;
    for (number_ = 0; number_ < lines_.size(); ++number_) {
      if (++statements > kMostStatements) throw Fault("no end in sight");
      at_ = 0;
      line_ = &parsed_[number_];
      // The loader has already dealt with DATA and labels, so there is nothing to execute.
      if (line_->empty() || (*line_)[0].text == "DATA" || (line_->size() == 2 && (*line_)[1].text == ":")) continue;
      statement();
      // A statement has to use up its line. Code that skips the rest on purpose must move at_ to
      // the end, or this check faults.
      if (at_ != line_->size()) throw Fault("more after the statement");
    }
    if (!loops_.empty()) throw Fault("FOR without NEXT");
  }

  size_t line() const { return number_ + 1; }

 private:
  struct Loop {
    std::string name;
    int limit;
    size_t first;  // the FOR's line
  };

  void readData(std::string_view line) {
    // Tokenises again what follows the four letters of DATA, leading spaces aside. Values sit at
    // even places and commas at odd ones. A minus is a Symbol, so a negative item is refused.
    const std::vector<Token> t = tokens(line.substr(line.find_first_not_of(' ') + 4));
    for (size_t i = 0; i < t.size(); i += 2) {
      if (t[i].kind != Token::Number) throw Fault("DATA of something but whole numbers");
      data_.push_back(t[i].value);
      if (i + 1 < t.size() && t[i + 1].text != ",") throw Fault("DATA items without a comma between them");
    }
  }

  const Token* peek() const { return at_ < line_->size() ? &(*line_)[at_] : nullptr; }
  bool take(std::string_view text) {
    // The cursor moves only on a match, so callers can try one word after another. Names are
    // already in upper case, so text must be too.
    if (peek() && peek()->kind != Token::Number && peek()->text == text) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(std::string_view text) {
    if (!take(text)) throw Fault("expected " + std::string(text));
  }
  std::string variable() {
    if (!peek() || peek()->kind != Token::Name || keyword(peek()->text)) throw Fault("expected a variable");
    return (*line_)[at_++].text;
  }

  int value() {
    // The minus binds to the single value after it: -A + 2 is (-A) + 2.
    if (take("-")) return -value();
    if (take("(")) {
      const int v = expression();
      expect(")");
      return v;
    }
    if (peek() && peek()->kind == Token::Number) return (*line_)[at_++].value;
    const std::string name = variable();
    const auto found = variables_.find(name);
    if (found == variables_.end()) throw Fault(name + " is used before it is set");
    return found->second;
  }
  int expression() {
    // Works from left to right: 10 - 3 - 2 goes 10, 7, 5.
    int v = value();
    for (;;) {
      if (take("+"))
        v += value();
      else if (take("-"))
        v -= value();
      else
        return v;
    }
  }
  bool condition() {
    const int left = expression();
    if (take("=")) return left == expression();
    if (take("<>")) return left != expression();
    if (take("<")) return left < expression();
    if (take(">")) return left > expression();
    if (take("<=")) return left <= expression();
    if (take(">=")) return left >= expression();
    // Without a comparison, any value but zero holds.
    return left != 0;
  }
  std::pair<int, int> point() {
    expect("(");
    const int x = expression();
    expect(",");
    const int y = expression();
    expect(")");
    return {x, y};
  }
  int colour() {
    const int c = expression();
    if (c < 0 || c > 255) throw Fault("a colour outside 0..255");
    return c;
  }
  void plot(int x, int y, int c) {
    // Checking x by itself matters: x = 320 in row 0 would otherwise land on the first pixel of
    // row 1.
    if (x < 0 || y < 0 || x >= ModeScreen::kWidth || y >= ModeScreen::kHeight)
      throw Fault("drawing off the screen at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    screen_.pixels[static_cast<size_t>(y * ModeScreen::kWidth + x)] = static_cast<std::uint8_t>(c);
  }

  void statement() {
    if (take("SCREEN")) {
      if (expression() != 13) throw Fault("a mode other than 13");
      // Setting the mode also clears the caller's screen to colour 0.
      screen_ = ModeScreen{};
    } else if (take("PSET")) {
      const auto [x, y] = point();
      expect(",");
      plot(x, y, colour());
    } else if (take("LINE")) {
      const auto [x1, y1] = point();
      expect("-");
      const auto [x2, y2] = point();
      expect(",");
      const int c = colour();
      expect(",");
      expect("BF");
      // The corners may come in either order and both are included: (2, 1)-(0, 0) paints 3 x 2
      // pixels. A box reaching off the screen faults at its first outside pixel, with those before
      // it already painted.
      for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) plot(x, y, c);
    } else if (take("FOR")) {
      const std::string name = variable();
      expect("=");
      const int start = expression();
      expect("TO");
      const int limit = expression();
      variables_[name] = start;
      if (start <= limit)
        loops_.push_back({name, limit, number_});
      else
        skipToNext(name);
    } else if (take("NEXT")) {
      const std::string name = variable();
      // Loops close innermost first, so the name must be that of the latest open FOR.
      if (loops_.empty() || loops_.back().name != name) throw Fault("NEXT " + name + " without its FOR");
      // After FOR I = 1 TO 3 the variable is left at 4. To repeat, number_ goes back to the FOR's
      // line and run() steps on to the line after it, so FOR itself is not executed again.
      if (++variables_[name] <= loops_.back().limit)
        number_ = loops_.back().first;
      else
        loops_.pop_back();
    } else if (take("READ")) {
      do {
        const std::string name = variable();
        if (next_ >= data_.size()) throw Fault("out of DATA");
        variables_[name] = data_[next_++];
      } while (take(","));
    } else if (take("RESTORE")) {
      const std::string name = variable();
      const auto found = labels_.find(name);
      if (found == labels_.end()) throw Fault("RESTORE to no label");
      next_ = found->second;
    } else if (take("IF")) {
      const bool holds = condition();
      expect("THEN");
      // The rest of the line is a statement in its own right, which may be another IF. When the
      // condition fails, it is passed over without being parsed.
      if (holds)
        statement();
      else
        at_ = line_->size();
    } else {
      const std::string name = variable();
      expect("=");
      variables_[name] = expression();
    }
  }

  // Past the NEXT of a loop that runs no time.
  void skipToNext(const std::string& name) {
    int depth = 0;
    for (size_t i = number_ + 1; i < parsed_.size(); ++i) {
      const std::vector<Token>& t = parsed_[i];
      if (t.empty()) continue;
      if (t[0].text == "FOR") ++depth;
      if (t[0].text == "NEXT" && depth-- == 0) {
        if (t.size() < 2 || t[1].text != name) throw Fault("NEXT of another loop");
        // run() adds one, so execution goes on after the NEXT. line_ is still the FOR's line, and
        // at_ moves to its end to satisfy the check there.
        number_ = i;
        at_ = line_->size();
        return;
      }
    }
    throw Fault("FOR without NEXT");
  }

  ModeScreen& screen_;
  std::vector<std::string_view> lines_;
  std::vector<std::vector<Token>> parsed_;
  std::map<std::string, int> variables_;
  std::map<std::string, size_t> labels_;  // where in data_ each label's DATA begins
  std::vector<int> data_;
  size_t next_ = 0;
  std::vector<Loop> loops_;
  size_t number_ = 0, at_ = 0;
  const std::vector<Token>* line_ = nullptr;
};

}  // namespace

std::string runBasic(std::string_view program, ModeScreen& screen, const std::map<std::string, int>& variables) {
  // Built outside the try block so that the handler can still ask it for the line.
  Interpreter interpreter(screen, variables);
  try {
    interpreter.load(program);
    interpreter.run();
  } catch (const Fault& fault) {
    return "line " + std::to_string(interpreter.line()) + ": " + fault.what();
  }
  return "";
}

}  // namespace qor::test
