// The page's keydown events turned into presses (platform/web/web_keys, which needs no
// browser).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/keys.h"
#include "platform/web/web_keys.h"

namespace qor {
namespace {

using Kind = InputEvent::Kind;

// One keydown and the event it must become. The text in what goes into the trace, so a failing row
// names itself. An empty gives stands for a press that yields no event at all, unlike the Break
// row, which yields an event with empty key text.
struct Case {
  const char* what;
  web::PagePress press;
  std::optional<InputEvent> gives;  // nothing: the press gives no key
};

// The trap is 0 here and the loop compares traps too, so a row expecting key() also fails when the
// press carries a trap number.
InputEvent key(std::string k) { return {Kind::Key, std::move(k), 0}; }
InputEvent keypad(std::string k, int trap) { return {Kind::Keypad, std::move(k), trap}; }

TEST(WebKeys, KeydownsGiveTheWindowsPresses) {
  const KeyModifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, alt{.alt = true}, super{.super = true},
      numLock{.numLock = true}, ctrlNumLock{.ctrl = true, .numLock = true};
  // Each press lists its code, key text and modifiers. The code tells the keypad from the cursor
  // block where the key text is the same: Numpad8 and ArrowUp both come with ArrowUp, but the
  // first gives a Keypad event with kTrapUp. Num Lock changes the key text and not the trap, and
  // with Ctrl held the keypad's arrows give the same keys as the cursor block's.
  const Case cases[] = {
      {"a letter", {"KeyS", "s", none}, key("s")},
      {"a capital", {"KeyS", "S", shift}, key("S")},
      {"a Cyrillic letter, as code page 866", {"Semicolon", "Ж", none}, key("\x86")},
      {"a character code page 866 lacks", {"KeyU", "ü", none}, std::nullopt},
      {"a character from no key", {"", "€", none}, std::nullopt},
      {"a dead key", {"BracketLeft", "Dead", none}, std::nullopt},
      {"Enter", {"Enter", "Enter", none}, key(keys::kEnter)},
      {"the keypad's Enter", {"NumpadEnter", "Enter", none}, key(keys::kEnter)},
      {"Escape", {"Escape", "Escape", none}, key(keys::kEscape)},
      {"an arrow of the cursor block", {"ArrowUp", "ArrowUp", none}, key(keys::kUp)},
      {"keypad 6 without Num Lock", {"Numpad6", "ArrowRight", none}, keypad(keys::kRight, kTrapRight)},
      {"keypad 6 with Num Lock", {"Numpad6", "6", numLock}, keypad("6", kTrapRight)},
      {"keypad 8", {"Numpad8", "ArrowUp", none}, keypad(keys::kUp, kTrapUp)},
      {"keypad 2 with Num Lock", {"Numpad2", "2", numLock}, keypad("2", kTrapDown)},
      {"keypad 7, which has no trap", {"Numpad7", "Home", none}, key(keys::kHome)},
      {"Ctrl+A", {"KeyA", "a", ctrl}, key("\x01")},
      {"Ctrl+Left of the cursor block", {"ArrowLeft", "ArrowLeft", ctrl}, key(keys::kCtrlLeft)},
      {"Ctrl+Right of the cursor block", {"ArrowRight", "ArrowRight", ctrl}, key(keys::kCtrlRight)},
      {"Ctrl+Up with the arrows' switch on", {"ArrowUp", "ArrowUp", ctrl, true}, key(keys::kCtrlUp)},
      {"Ctrl+Down of the cursor block", {"ArrowDown", "ArrowDown", ctrl}, key(keys::kCtrlDown)},
      {"Ctrl+keypad 4", {"Numpad4", "ArrowLeft", ctrl}, key(keys::kCtrlLeft)},
      {"Ctrl+keypad 6 with Num Lock", {"Numpad6", "6", ctrlNumLock}, key(keys::kCtrlRight)},
      {"Ctrl+keypad 8", {"Numpad8", "ArrowUp", ctrl}, key(keys::kCtrlUp)},
      {"Ctrl+keypad 2 with Num Lock", {"Numpad2", "2", ctrlNumLock}, key(keys::kCtrlDown)},
      {"Ctrl+Pause", {"Pause", "Cancel", ctrl}, InputEvent{Kind::Break, "", 0}},
      {"Alt+S", {"KeyS", "s", alt}, key(keys::extended(0x1F))},
      {"Super+S", {"KeyS", "s", super}, std::nullopt},
      {"Shift alone", {"ShiftLeft", "Shift", shift}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto given = web::inputEvent(c.press);
    // Presence is compared first, and fatally, because the checks below read through both
    // optionals. Past this line an empty given means an empty gives too, so the row is done.
    ASSERT_EQ(given.has_value(), c.gives.has_value());
    if (!given) continue;
    EXPECT_EQ(given->kind, c.gives->kind);
    EXPECT_EQ(given->key, c.gives->key);
    EXPECT_EQ(given->trap, c.gives->trap);
  }
}

}  // namespace
}  // namespace qor
