/*
 * Turns a scenario file into calls on the headless keyboard. Reading checks the form of each line
 * and yields one flat list of actions, with included files spliced in where they are named; that
 * list is split into runs, and each run is then scripted separately. Key names, repeat counts and
 * typed text are looked at only while scripting, so a fault there comes to light when its own run
 * is set up, after the earlier runs have been played. Each fault is thrown with the file and line
 * kept in the action.
 */
#include "tests/xvfb/scenario_script.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "machine/cp866.h"
#include "machine/key_table.h"
#include "machine/keys.h"

namespace qor::scenario {
namespace {

// What a key gives the program: a key string, a keypad cursor key's trap, or Break.
struct Press {
  // At most one of the three is set; with all at their defaults the press is valid but sends
  // nothing.
  std::string key;
  int trap = 0;
  bool breaks = false;
};

const std::map<std::string, std::string>& namedKeys() {
  static const std::map<std::string, std::string> table = {
      {"space", " "},
      {"Return", keys::kEnter},
      {"KP_Enter", keys::kEnter},
      {"Escape", keys::kEscape},
      {"BackSpace", keys::kBackspace},
      {"Tab", keys::kTab},
      {"Up", keys::kUp},
      {"Left", keys::kLeft},
      {"Right", keys::kRight},
      {"Down", keys::kDown},
      {"Home", keys::kHome},
      {"End", keys::kEnd},
      {"Delete", keys::kDelete},
      {"F1", keys::kF1},
      {"plus", "+"},
      {"minus", "-"},
      {"equal", "="},
      {"underscore", "_"},
      {"comma", ","},
      {"period", "."},
      {"less", "<"},
      {"greater", ">"},
  };
  return table;
}

// The keypad's four cursor keys, by either of their names: they come through the key
// traps whatever the Num Lock state.
const std::map<std::string, int>& keypadKeys() {
  static const std::map<std::string, int> table = {
      {"KP_8", kTrapUp},    {"KP_Up", kTrapUp},       {"KP_4", kTrapLeft}, {"KP_Left", kTrapLeft},
      {"KP_6", kTrapRight}, {"KP_Right", kTrapRight}, {"KP_2", kTrapDown}, {"KP_Down", kTrapDown},
  };
  return table;
}

// A key with Ctrl, Alt or Super in xdotool's words ("alt+s", "ctrl+equal"), as the
// keyboard gives it: nothing, or the key string of the key table.
std::optional<Press> modifiedPress(std::string name) {
  // Prefixes may come in any order, so passes repeat until one strips nothing: "alt+ctrl+s" loses
  // "alt+" in the first pass and "ctrl+" in the second.
  KeyModifiers held;
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, flag] : {std::pair{"ctrl+", &held.ctrl}, {"alt+", &held.alt}, {"super+", &held.super}})
      if (name.rfind(prefix, 0) == 0) {
        *flag = more = true;
        name.erase(0, std::string_view(prefix).size());
      }
  }
  // A name without a modifier is not for this function; pressOf has tried the plain names already
  // and reports it as unknown.
  if (!held.ctrl && !held.alt && !held.super) return std::nullopt;
  static const std::map<std::string, std::string> codes = {
      {"equal", "Equal"},   {"minus", "Minus"},    {"period", "Period"},   {"comma", "Comma"},
      {"space", "Space"},   {"Pause", "Pause"},    {"Left", "ArrowLeft"},  {"Right", "ArrowRight"},
      {"Up", "ArrowUp"},    {"Down", "ArrowDown"}, {"KP_Left", "Numpad4"}, {"KP_Right", "Numpad6"},
      {"KP_Up", "Numpad8"}, {"KP_Down", "Numpad2"}};
  std::string code;
  // Lower-case letters only: 's' (115) less 32 is 'S' (83), giving "KeyS". "ctrl+S" gets no code
  // and ends as an unknown key name.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') code = std::string("Key") + static_cast<char>(name[0] - 32);
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') code = "Digit" + name;
  if (const auto named = codes.find(name); named != codes.end()) code = named->second;
  if (code.empty()) return std::nullopt;
  const KeyPress press = keyPress(code, held);
  if (press.kind == KeyPress::Kind::Key) return Press{press.key};
  // An empty Press is a known combination that gives the program nothing, unlike nullopt, which
  // makes pressOf fault.
  if (press.kind == KeyPress::Kind::Nothing) return Press{};
  if (press.kind == KeyPress::Kind::Break) return Press{"", 0, true};
  return std::nullopt;
}

[[noreturn]] void fault(const Action& action, const std::string& why) {
  throw std::runtime_error(action.file + " line " + std::to_string(action.line) + ": " + why);
}

// The keypad comes first because its keys go through traps rather than key strings. A single
// printable ASCII character, '!' to '~', stands for itself; space has to be named.
Press pressOf(const Action& action, const std::string& name) {
  if (const auto keypad = keypadKeys().find(name); keypad != keypadKeys().end()) return {"", keypad->second};
  if (const auto named = namedKeys().find(name); named != namedKeys().end()) return {named->second};
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return {name};
  if (const auto modified = modifiedPress(name)) return *modified;
  fault(action, "unknown key name " + name);
}

// The name of a key word and how often it is pressed: "l*41".
std::pair<std::string, int> repeated(const Action& action, const std::string& word) {
  // The last star counts, and one in first place is the key itself: "*" is one press of the star,
  // "**3" three of them. "l*" has a count of 0 and faults.
  const auto star = word.rfind('*');
  if (star == std::string::npos || star == 0) return {word, 1};
  const int count = std::atoi(word.c_str() + star + 1);
  if (count < 1) fault(action, "bad repeat count in " + word);
  return {word.substr(0, star), count};
}

// The check runs on the UTF-8 bytes before conversion. The cast matters where char is signed:
// bytes of non-ASCII letters would be negative there and pass for control characters.
void typeText(const Action& action, HeadlessBackend& keyboard) {
  for (char ch : action.text)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) fault(action, "control characters go in key actions");
  keyboard.keys(cp866::fromUtf8(action.text));
}

void check(const Action& action, bool ok, const std::string& form) {
  if (!ok) fault(action, action.verb + " takes " + form);
}

}  // namespace

namespace {

// Files included within one another would never end.
constexpr int kDeepestInclude = 8;

void readInto(const std::filesystem::path& path, std::vector<Action>& actions, int depth) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF line ends read the same as those with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Action action;
    action.file = path.string();
    action.line = number;
    // Only the first space parts verb from text, so further spaces are kept for typing: "type  a"
    // types a space and then "a".
    const auto blank = line.find(' ');
    action.verb = line.substr(0, blank);
    if (blank != std::string::npos) action.text = line.substr(blank + 1);
    std::istringstream words(action.text);
    for (std::string word; words >> word;) action.words.push_back(word);
    const size_t n = action.words.size();
    const std::string& v = action.verb;
    if (v == "key")
      check(action, n >= 1, "one or more key names");
    else if (v == "idle" || v == "wait")
      check(action, n == 1 && std::atoi(action.words[0].c_str()) > 0, "a count");
    else if (v == "numlock")
      check(action, n == 1 && (action.words[0] == "on" || action.words[0] == "off"), "on or off");
    else if (v == "click" || v == "rightclick" || v == "middleclick" || v == "ctrlclick")
      check(action, n == 2, "a position, X and Y");
    else if (v == "cellclick")
      check(action, n == 2, "a cell, its column and row");
    else if (v == "zoom")
      check(action, n == 1 && std::atoi(action.words[0].c_str()) != 0, "a number of wheel steps, up or down");
    else if (v == "pitch")
      check(action, n == 1 && std::atoi(action.words[0].c_str()) > 0, "a number of window pixels");
    else if (v == "drag" || v == "rightdrag" || v == "shiftdrag")
      check(action, n >= 4 && n % 2 == 0, "two positions or more, X and Y each");
    else if (v == "resize")
      check(action, n == 2, "a width and a height");
    else if (v == "hide" || v == "show" || v == "close" || v == "sigterm" || v == "reload" || v == "start")
      check(action, n == 0, "nothing");
    else if (v == "open" || v == "drop")
      check(action, n == 1, "one file");
    else if (v == "include") {
      // The scenario itself is depth 0, so a file that includes itself ends in this fault at depth
      // 8 instead of recursing forever.
      check(action, n == 1 && depth < kDeepestInclude, "one file, included less than 8 deep");
      // The path is relative to the including file. The include line itself is not stored; the
      // actions it brings take its place.
      readInto(path.parent_path() / action.words[0], actions, depth + 1);
      continue;
    } else if (v != "answer" && v != "type")
      fault(action, "unknown action " + v);
    actions.push_back(std::move(action));
  }
}

}  // namespace

std::vector<Action> readScenario(const std::string& path) {
  std::vector<Action> actions;
  readInto(path, actions, 0);
  return actions;
}

bool opensFile(const Action& action) { return action.verb == "open" || action.verb == "drop"; }

std::vector<std::vector<Action>> runs(const std::vector<Action>& actions) {
  std::vector<std::vector<Action>> split;
  for (const Action& action : actions) {
    // "key a", "reload", "key b" become {key a} and {reload, key b}. A scenario that begins with
    // "open" gets no empty run before it.
    if (split.empty() || action.verb == "reload" || action.verb == "start" || opensFile(action)) split.emplace_back();
    split.back().push_back(action);
  }
  // An empty scenario still makes one run; qor_scenario reads the last run's result after its loop
  // and needs there to be one.
  if (split.empty()) split.emplace_back();
  return split;
}

void script(const std::vector<Action>& actions, HeadlessBackend& keyboard) {
  for (const Action& action : actions) {
    // Whatever follows in this run is dropped, and no idle pass is added.
    if (action.verb == "sigterm") return;
    if (action.verb == "close") keyboard.closeRequest();
    if (action.verb == "answer") {
      typeText(action, keyboard);
      keyboard.key(keys::kEnter);
    } else if (action.verb == "type") {
      typeText(action, keyboard);
    } else if (action.verb == "key") {
      for (const std::string& word : action.words) {
        const auto [name, count] = repeated(action, word);
        const Press press = pressOf(action, name);
        // Repeats follow one another without an idle pass; the single pass comes after the whole
        // action.
        for (int i = 0; i < count; ++i) {
          if (press.breaks)
            keyboard.ctrlBreak();
          else if (press.trap != 0)
            keyboard.keypad(press.trap);
          else if (!press.key.empty())  // a press that gives nothing
            keyboard.key(press.key);
        }
      }
    } else if (action.verb == "cellclick") {
      // The middle of the cell's inside, in the screen's pixels.
      const int x = 6 + 4 * std::atoi(action.words[0].c_str()), y = 6 + 4 * std::atoi(action.words[1].c_str());
      // Cell (3, 2) is clicked at (18, 14). This branch must stay ahead of the next, whose "click"
      // ending would match too and take the cell for a pixel position.
      keyboard.click(x, y);
    } else if (action.verb.ends_with("click") || action.verb.ends_with("drag")) {
      // One event serves the whole gesture, so press, moves and release carry the same button and
      // modifiers. No flag set means the plain left button.
      PointerEvent event;
      event.secondary = action.verb.starts_with("right");
      event.middle = action.verb.starts_with("middle");
      event.ctrl = action.verb.starts_with("ctrl");
      event.shift = action.verb.starts_with("shift");
      const auto at = [&](PointerEvent::Action a, size_t k) {
        event.action = a;
        event.x = std::atoi(action.words[k].c_str());
        event.y = std::atoi(action.words[k + 1].c_str());
        keyboard.pointer(event);
      };
      // Index of the last point's X. Six words give 4: press at 0, drags at 2 and 4, release at 4.
      // A click's two words give 0, so no drag is sent. Fewer than two would wrap around; readInto
      // has refused them.
      const size_t last = action.words.size() - 2;
      at(PointerEvent::Action::Press, 0);
      for (size_t k = 2; k <= last; k += 2) at(PointerEvent::Action::Drag, k);
      at(PointerEvent::Action::Release, last);
    } else if (action.verb == "idle") {
      keyboard.idle(std::atoi(action.words[0].c_str()));
    }
    // Comes on top of an idle action's own count, so "idle 3" makes four passes. Actions without a
    // branch above, such as "wait 500" or "resize", amount to just this one pass.
    keyboard.idle(1);
  }
}

}  // namespace qor::scenario
