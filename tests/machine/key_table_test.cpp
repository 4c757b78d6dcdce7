/*
 * Checks how keyPress turns a physical key's code and the held modifiers into a KeyPress. The
 * first test runs a table of cases and compares the kind of press and the characters it yields;
 * the second looks at the trap number, which is reported apart from the characters. The function
 * is called afresh for each case with no state between calls, so the order of cases does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/backend.h"
#include "machine/key_table.h"

namespace qor {
namespace {

// The designated initialisers leave the modifiers they do not name at their defaults. Those they
// do name must stay in the order in which KeyModifiers declares them.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kSuper{.super = true};
constexpr KeyModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr KeyModifiers kNumLock{.numLock = true};
constexpr KeyModifiers kNumLockShift{.shift = true, .numLock = true};

// Builds the two-character form of an extended key: character 0, then the scan code. The character
// list keeps the leading zero, where a string made from a C literal would stop at it. The cast is
// needed because braces refuse to narrow an int, and codes such as 0x9B do not fit a signed char.
std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// One press and its expected outcome. The key is compared for every kind of press, not just for
// K::Key.
struct Case {
  const char* code;
  KeyModifiers held;
  KeyPress::Kind kind;
  std::string key;
};

TEST(KeyTable, ModifiedKeysGiveWhatThePcKeyboardGives) {
  using K = KeyPress::Kind;
  // Alt takes precedence over Ctrl when both are held, so Ctrl+Alt+S gives the same code as Alt+S.
  // With Alt the digit row counts from 0x78 for 1, so 0, the tenth key, has 0x78 + 9 = 0x81. Ctrl
  // with a letter keeps the low five bits: S is 0x53, which gives 0x13. On the keypad, Shift and
  // Num Lock cancel each other, so either one alone gives the digit 4, while both or neither give
  // the cursor key. Ctrl makes the keypad's 4 equal to the left arrow, but Alt does not.
  const Case cases[] = {
      // Alt with a letter, a digit or the keys beside them: character 0 and the scan code.
      {"KeyS", kAlt, K::Key, extended(0x1F)},
      {"KeyB", kAlt, K::Key, extended(0x30)},
      {"KeyF", kAlt, K::Key, extended(0x21)},
      {"KeyR", kAlt, K::Key, extended(0x13)},
      {"KeyQ", kAlt, K::Key, extended(0x10)},
      {"KeyA", kAlt, K::Key, extended(0x1E)},
      {"KeyZ", kAlt, K::Key, extended(0x2C)},
      {"KeyM", kAlt, K::Key, extended(0x32)},
      {"KeyS", kCtrlAlt, K::Key, extended(0x1F)},
      {"Digit1", kAlt, K::Key, extended(0x78)},
      {"Digit0", kAlt, K::Key, extended(0x81)},
      {"Equal", kAlt, K::Key, extended(0x83)},
      {"Minus", kAlt, K::Key, extended(0x82)},
      {"Period", kAlt, K::Key, extended(0x34)},
      {"Comma", kAlt, K::Key, extended(0x33)},
      {"BracketLeft", kAlt, K::Key, extended(0x1A)},
      {"Escape", kAlt, K::Key, extended(0x01)},
      {"F1", kAlt, K::Key, extended(0x68)},
      {"ArrowLeft", kAlt, K::Key, extended(0x9B)},
      {"Numpad4", kAlt, K::Nothing, ""},
      // Ctrl: the control character, or nothing.
      {"KeyS", kCtrl, K::Key, "\x13"},
      {"KeyA", kCtrl, K::Key, "\x01"},
      {"KeyC", kCtrl, K::Key, "\x03"},
      {"Equal", kCtrl, K::Nothing, ""},
      {"Minus", kCtrl, K::Key, "\x1F"},
      {"Period", kCtrl, K::Nothing, ""},
      {"Comma", kCtrl, K::Nothing, ""},
      {"Digit1", kCtrl, K::Nothing, ""},
      {"Digit2", kCtrl, K::Key, extended(0x03)},
      {"Digit6", kCtrl, K::Key, "\x1E"},
      {"BracketLeft", kCtrl, K::Key, "\x1B"},
      {"Backspace", kCtrl, K::Key, "\x7F"},
      {"Enter", kCtrl, K::Key, "\n"},
      {"ArrowLeft", kCtrl, K::Key, extended(0x73)},
      {"Numpad4", kCtrl, K::Key, extended(0x73)},
      {"F1", kCtrl, K::Key, extended(0x5E)},
      {"Pause", kCtrl, K::Break, ""},
      {"ScrollLock", kCtrl, K::Break, ""},
      // Super is the desktop's.
      {"KeyS", kSuper, K::Nothing, ""},
      {"KeyB", kSuper, K::Nothing, ""},
      {"Escape", kSuper, K::Nothing, ""},
      // Alone or with Shift a printable key types what the layout puts there.
      {"KeyS", kNone, K::Typed, ""},
      {"KeyS", kShift, K::Typed, ""},
      {"Equal", kNone, K::Typed, ""},
      {"Space", kNone, K::Typed, ""},
      {"IntlBackslash", kNone, K::Typed, ""},
      {"IntlBackslash", kAlt, K::Nothing, ""},
      // Keys that type nothing.
      {"Escape", kNone, K::Key, "\x1b"},
      {"Enter", kNone, K::Key, "\r"},
      {"NumpadEnter", kNone, K::Key, "\r"},
      {"Backspace", kNone, K::Key, "\b"},
      {"Tab", kNone, K::Key, "\t"},
      {"Tab", kShift, K::Key, extended(0x0F)},
      {"F1", kNone, K::Key, extended(0x3B)},
      {"F1", kShift, K::Key, extended(0x54)},
      {"F10", kNone, K::Key, extended(0x44)},
      {"F11", kNone, K::Key, extended(0x85)},
      {"F12", kNone, K::Key, extended(0x86)},
      {"Delete", kNone, K::Key, extended(0x53)},
      {"Pause", kNone, K::Nothing, ""},
      // The keypad: digits with Num Lock, Shift turning that round.
      {"Numpad4", kNone, K::Key, extended(0x4B)},
      {"Numpad4", kNumLock, K::Key, "4"},
      {"Numpad4", kNumLockShift, K::Key, extended(0x4B)},
      {"Numpad4", kShift, K::Key, "4"},
      {"NumpadDecimal", kNumLock, K::Key, "."},
      {"Numpad5", kNone, K::Nothing, ""},
      {"Numpad5", kNumLock, K::Key, "5"},
  };
  for (const Case& c : cases) {
    const KeyPress press = keyPress(c.code, c.held);
    // The same code recurs with different modifiers, so the message prints them all to identify
    // the failing case.
    EXPECT_EQ(press.kind, c.kind) << c.code << " shift " << c.held.shift << " ctrl " << c.held.ctrl << " alt "
                                  << c.held.alt << " super " << c.held.super << " num " << c.held.numLock;
    EXPECT_EQ(press.key, c.key) << c.code;
  }
}

TEST(KeyTable, KeypadCursorKeysAloneCarryTheirTraps) {
  EXPECT_EQ(keyPress("Numpad8", kNone).trap, kTrapUp);
  // The trap goes with the key, not with what it types: with Num Lock the keypad's 4 yields the
  // character \"4\" and still carries the trap for left. Shift changes nothing here either, as the
  // next line shows.
  EXPECT_EQ(keyPress("Numpad4", kNumLock).trap, kTrapLeft);
  EXPECT_EQ(keyPress("Numpad6", kShift).trap, kTrapRight);
  EXPECT_EQ(keyPress("Numpad2", kNone).trap, kTrapDown);
  // A trap of 0 means that the press has none. Ctrl removes it, although the same press still
  // yields an extended key.
  EXPECT_EQ(keyPress("Numpad4", kCtrl).trap, 0) << "Ctrl+Left is a key of its own";
  // This press and the keypad's 4 both mean left, so code that needs to tell them apart must look
  // at the trap.
  EXPECT_EQ(keyPress("ArrowLeft", kNone).trap, 0) << "the cursor block has no trap";
  // Being on the keypad is not enough: a key there that is not one of the four directions has no
  // trap.
  EXPECT_EQ(keyPress("Numpad7", kNone).trap, 0);
}

}  // namespace
}  // namespace qor
