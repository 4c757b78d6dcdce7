/*
 * Turns a press from the page into an input event. A pointer action passes straight through; any
 * other press goes to keyPress, whose kind decides whether typedCharacter reads the key's text or
 * the key and trap it gave are used.
 */
#include "platform/web/web_keys.h"

#include "machine/cp866.h"
#include "machine/keys.h"

namespace qor::web {

std::optional<std::string> typedCharacter(const std::string& key) {
  int characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes D0 96 count
  // as one character and "Enter" as five.
  for (char byte : key)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;
  if (characters != 1) return std::nullopt;
  const std::string typed = cp866::fromUtf8(key);
  if (typed.size() != 1) return std::nullopt;
  const auto ch = static_cast<unsigned char>(typed[0]);
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  return typed;
}

std::optional<InputEvent> inputEvent(const PagePress& press) {
  if (press.pointer) return InputEvent{InputEvent::Kind::Pointer, "", 0, 0, *press.pointer};
  const KeyPress given = keyPress(press.code, press.held);
  switch (given.kind) {
    case KeyPress::Kind::Nothing: return std::nullopt;
    case KeyPress::Kind::Break: return InputEvent{InputEvent::Kind::Break, "", 0};
    case KeyPress::Kind::Typed: {
      auto typed = typedCharacter(press.key);
      if (!typed) return std::nullopt;
      return InputEvent{InputEvent::Kind::Key, std::move(*typed), 0};
    }
    case KeyPress::Kind::Key: break;
  }
  // A trap given by keyPress wins; the page's switch matters only when that trap is 0.
  const int trap = given.trap != 0 ? given.trap : press.arrowKeysMove ? keys::arrowKeyTrap(given.key) : 0;
  if (trap != 0) return InputEvent{InputEvent::Kind::Keypad, given.key, trap};
  return InputEvent{InputEvent::Kind::Key, given.key, 0};
}

}  // namespace qor::web
