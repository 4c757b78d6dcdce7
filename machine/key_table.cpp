/*
 * Turns a key's code name and the held modifiers into the press that the emulated keyboard gives.
 * keyPress looks the code up in a constant table; a letter is not listed there, so its row is
 * built on the spot in storage that keyPress supplies. It then picks one column of the row by
 * modifier, and pressOf turns that compact entry into a KeyPress with its key string. Nothing is
 * kept between calls, so the result depends on the arguments alone.
 */
#include "machine/key_table.h"

#include <array>

#include "machine/backend.h"

namespace qor {
namespace {

// What one column of the table gives.
struct Gives {
  // Typed leaves the choice of character to the keyboard layout, so pressOf returns it with an
  // empty key string.
  enum class Kind : unsigned char { Typed, Char, Extended, Nothing, Break } kind;
  unsigned char code = 0;  // Char: the character; Extended: the scan code after character 0
};
constexpr Gives T{Gives::Kind::Typed};
constexpr Gives N{Gives::Kind::Nothing};
constexpr Gives B{Gives::Kind::Break};
constexpr Gives C(unsigned char ch) { return {Gives::Kind::Char, ch}; }
constexpr Gives X(unsigned char scan) { return {Gives::Kind::Extended, scan}; }

// One key: what it gives alone, with Shift, with Ctrl and with Alt. A keypad key that
// types `digit` when Num Lock is on (Shift turns that round) gives `plain` otherwise.
struct Row {
  std::string_view code;
  Gives plain, shift, ctrl, alt;
  // 0 means no keypad digit. The test is on the character, so '0' (0x30) of Numpad0 still counts
  // as a digit.
  char digit = 0;
  // 0 means that no trap takes the key; rows that leave it out, the letters' included, keep that
  // value.
  int trap = 0;
};

// The rows have static storage, so a pointer that find returns into them stays valid.
constexpr std::array kRows{
    Row{"Escape", C(0x1B), C(0x1B), C(0x1B), X(0x01)},
    Row{"Digit1", T, T, N, X(0x78)},
    Row{"Digit2", T, T, X(0x03), X(0x79)},
    Row{"Digit3", T, T, N, X(0x7A)},
    Row{"Digit4", T, T, N, X(0x7B)},
    Row{"Digit5", T, T, N, X(0x7C)},
    Row{"Digit6", T, T, C(0x1E), X(0x7D)},
    Row{"Digit7", T, T, N, X(0x7E)},
    Row{"Digit8", T, T, N, X(0x7F)},
    Row{"Digit9", T, T, N, X(0x80)},
    Row{"Digit0", T, T, N, X(0x81)},
    Row{"Minus", T, T, C(0x1F), X(0x82)},
    Row{"Equal", T, T, N, X(0x83)},
    Row{"Backspace", C(0x08), C(0x08), C(0x7F), X(0x0E)},
    Row{"Tab", C(0x09), X(0x0F), X(0x94), X(0xA5)},
    Row{"BracketLeft", T, T, C(0x1B), X(0x1A)},
    Row{"BracketRight", T, T, C(0x1D), X(0x1B)},
    Row{"Enter", C(0x0D), C(0x0D), C(0x0A), X(0x1C)},
    Row{"Semicolon", T, T, N, X(0x27)},
    Row{"Quote", T, T, N, X(0x28)},
    Row{"Backquote", T, T, N, X(0x29)},
    Row{"Backslash", T, T, C(0x1C), X(0x2B)},
    Row{"Comma", T, T, N, X(0x33)},
    Row{"Period", T, T, N, X(0x34)},
    Row{"Slash", T, T, N, X(0x35)},
    Row{"Space", T, T, C(0x20), C(0x20)},
    Row{"F1", X(0x3B), X(0x54), X(0x5E), X(0x68)},
    Row{"F2", X(0x3C), X(0x55), X(0x5F), X(0x69)},
    Row{"F3", X(0x3D), X(0x56), X(0x60), X(0x6A)},
    Row{"F4", X(0x3E), X(0x57), X(0x61), X(0x6B)},
    Row{"F5", X(0x3F), X(0x58), X(0x62), X(0x6C)},
    Row{"F6", X(0x40), X(0x59), X(0x63), X(0x6D)},
    Row{"F7", X(0x41), X(0x5A), X(0x64), X(0x6E)},
    Row{"F8", X(0x42), X(0x5B), X(0x65), X(0x6F)},
    Row{"F9", X(0x43), X(0x5C), X(0x66), X(0x70)},
    Row{"F10", X(0x44), X(0x5D), X(0x67), X(0x71)},
    Row{"F11", X(0x85), X(0x87), X(0x89), X(0x8B)},
    Row{"F12", X(0x86), X(0x88), X(0x8A), X(0x8C)},
    Row{"Home", X(0x47), X(0x47), X(0x77), X(0x97)},
    Row{"ArrowUp", X(0x48), X(0x48), X(0x8D), X(0x98)},
    Row{"PageUp", X(0x49), X(0x49), X(0x84), X(0x99)},
    Row{"ArrowLeft", X(0x4B), X(0x4B), X(0x73), X(0x9B)},
    Row{"ArrowRight", X(0x4D), X(0x4D), X(0x74), X(0x9D)},
    Row{"End", X(0x4F), X(0x4F), X(0x75), X(0x9F)},
    Row{"ArrowDown", X(0x50), X(0x50), X(0x91), X(0xA0)},
    Row{"PageDown", X(0x51), X(0x51), X(0x76), X(0xA1)},
    Row{"Insert", X(0x52), X(0x52), X(0x92), X(0xA2)},
    Row{"Delete", X(0x53), X(0x53), X(0x93), X(0xA3)},
    // Alt with a keypad digit composes a character code on the PC; that is not
    // emulated, so those presses give nothing.
    Row{"Numpad7", X(0x47), X(0x47), X(0x77), N, '7'},
    Row{"Numpad8", X(0x48), X(0x48), X(0x8D), N, '8', kTrapUp},
    Row{"Numpad9", X(0x49), X(0x49), X(0x84), N, '9'},
    Row{"Numpad4", X(0x4B), X(0x4B), X(0x73), N, '4', kTrapLeft},
    Row{"Numpad5", N, N, X(0x8F), N, '5'},
    Row{"Numpad6", X(0x4D), X(0x4D), X(0x74), N, '6', kTrapRight},
    Row{"Numpad1", X(0x4F), X(0x4F), X(0x75), N, '1'},
    Row{"Numpad2", X(0x50), X(0x50), X(0x91), N, '2', kTrapDown},
    Row{"Numpad3", X(0x51), X(0x51), X(0x76), N, '3'},
    Row{"Numpad0", X(0x52), X(0x52), X(0x92), N, '0'},
    Row{"NumpadDecimal", X(0x53), X(0x53), X(0x93), N, '.'},
    Row{"NumpadSubtract", T, T, X(0x8E), X(0x4A)},
    Row{"NumpadAdd", T, T, X(0x90), X(0x4E)},
    Row{"NumpadMultiply", T, T, X(0x96), X(0x37)},
    Row{"NumpadDivide", T, T, X(0x95), X(0xA4)},
    Row{"NumpadEnter", C(0x0D), C(0x0D), C(0x0A), X(0xA6)},
    Row{"Pause", N, N, B, N},
    Row{"ScrollLock", N, N, B, N},
};

// The letters in the order of their scan codes, each run starting at its code.
struct LetterRun {
  std::string_view letters;
  // The scan code of the first letter; the others follow by position, so a run must have no gap in
  // its codes.
  unsigned char firstScan;
};
constexpr std::array kLetterRuns{LetterRun{"QWERTYUIOP", 0x10}, LetterRun{"ASDFGHJKL", 0x1E},
                                 LetterRun{"ZXCVBNM", 0x2C}};

// "KeyA" .. "KeyZ": typed alone or with Shift, Ctrl gives the control character and Alt
// the scan code.
const Row* letterRow(std::string_view code, Row& row) {
  // On a failed match row stays untouched, and the caller must not read it.
  if (code.size() != 4 || code.substr(0, 3) != "Key") return nullptr;
  const char letter = code[3];
  for (const LetterRun& run : kLetterRuns) {
    const auto at = run.letters.find(letter);
    if (at == std::string_view::npos) continue;
    // "KeyS" is at position 1 of the second run: Ctrl gives 'S' - 'A' + 1 = 0x13, and Alt gives
    // 0x1E + 1 = 0x1F.
    row = Row{code, T, T, C(static_cast<unsigned char>(letter - 'A' + 1)),
              X(static_cast<unsigned char>(run.firstScan + at))};
    return &row;
  }
  return nullptr;
}

// The result may point to letter, so it must not be used after the caller's letter is gone.
const Row* find(std::string_view code, Row& letter) {
  for (const Row& row : kRows)
    if (row.code == code) return &row;
  return letterRow(code, letter);
}

KeyPress pressOf(const Gives& gives) {
  switch (gives.kind) {
    case Gives::Kind::Typed: return {KeyPress::Kind::Typed, ""};
    case Gives::Kind::Char: return {KeyPress::Kind::Key, std::string(1, static_cast<char>(gives.code))};
    // The braces build a string of exactly two characters; made from a C string, it would end at
    // the leading zero.
    case Gives::Kind::Extended: return {KeyPress::Kind::Key, std::string{'\0', static_cast<char>(gives.code)}};
    case Gives::Kind::Nothing: break;
    case Gives::Kind::Break: return {KeyPress::Kind::Break, ""};
  }
  return {KeyPress::Kind::Nothing, ""};
}

}  // namespace

KeyPress keyPress(std::string_view code, const KeyModifiers& held) {
  // Holds values only once letterRow has filled it; it lives here so that row stays valid until
  // the return.
  Row letter;
  const Row* row = find(code, letter);
  // Tested before the missing row, so an unlisted key held with super gives nothing as well.
  if (held.super) return {KeyPress::Kind::Nothing, ""};
  // An unlisted key still types what the layout gives, unless Ctrl or Alt is held.
  if (!row) return {held.ctrl || held.alt ? KeyPress::Kind::Nothing : KeyPress::Kind::Typed, ""};
  // Alt goes before Ctrl, so with both held the Alt column counts. Both return early and leave
  // trap at 0.
  if (held.alt) return pressOf(row->alt);
  if (held.ctrl) return pressOf(row->ctrl);
  // Num Lock and Shift cancel each other: Numpad4 gives "4" with just one of them, and scan code
  // 0x4B after character 0 with both or neither.
  KeyPress press = row->digit != 0 && held.numLock != held.shift
                       ? KeyPress{KeyPress::Kind::Key, std::string(1, row->digit)}
                       : pressOf(held.shift ? row->shift : row->plain);
  // Set after either choice, so Numpad8 carries kTrapUp both as "8" and as the cursor key.
  press.trap = row->trap;
  return press;
}

}  // namespace qor
