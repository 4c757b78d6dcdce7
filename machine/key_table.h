#pragma once
#include <string>
#include <string_view>

namespace qor {

// The modifier keys held at a press, and the state of Num Lock.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool super = false;  // the desktop's own key: a press with it gives nothing
  bool numLock = false;
};

// What one press gives on the emulated PC keyboard.
struct KeyPress {
  enum class Kind {
    Typed,    // the character the keyboard layout types stands (the backend's text)
    Key,      // the key string in `key`
    Nothing,  // the press gives no key
    Break,    // Ctrl+Break
  };
  Kind kind = Kind::Nothing;
  std::string key;
  int trap = 0;  // a keypad cursor key without Ctrl or Alt: the trap that may take it
};

// The press of the key named `code`, by its place on the keyboard as the W3C UI Events
// "code" values name it ("KeyS", "Digit1", "Equal", "Numpad4", "ArrowLeft", "F1").
// Alt with a letter, a digit or a key beside them gives character 0 and the scan code;
// Ctrl gives the key's control character or nothing; keys that type no character give
// their key strings with and without modifiers.
KeyPress keyPress(std::string_view code, const KeyModifiers& held);

}  // namespace qor
