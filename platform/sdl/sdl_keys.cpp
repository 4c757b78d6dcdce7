#include "platform/sdl/sdl_keys.h"

#include <cctype>

#include "machine/cp866.h"
#include "machine/key_table.h"

namespace qor::sdl {
namespace {

bool ctrlHeld(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) != 0; }
bool altHeld(const SDL_Keysym& key) { return (key.mod & KMOD_ALT) != 0; }

KeyModifiers modifiersOf(const SDL_Keysym& key) {
  KeyModifiers held;
  held.shift = (key.mod & KMOD_SHIFT) != 0;
  held.ctrl = ctrlHeld(key);
  held.alt = altHeld(key);
  held.super = (key.mod & KMOD_GUI) != 0;
  held.numLock = (key.mod & KMOD_NUM) != 0;
  return held;
}

// The key's name in the key table, by its place on the keyboard; "" for a key the
// table does not know.
std::string codeOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return std::string("Key") + char('A' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return std::string("Digit") + char('1' + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (code - SDL_SCANCODE_F1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return std::string("Numpad") + char('1' + (code - SDL_SCANCODE_KP_1));
  switch (code) {
    case SDL_SCANCODE_0: return "Digit0";
    case SDL_SCANCODE_KP_0: return "Numpad0";
    case SDL_SCANCODE_KP_PERIOD: return "NumpadDecimal";
    case SDL_SCANCODE_KP_ENTER: return "NumpadEnter";
    case SDL_SCANCODE_KP_PLUS: return "NumpadAdd";
    case SDL_SCANCODE_KP_MINUS: return "NumpadSubtract";
    case SDL_SCANCODE_KP_MULTIPLY: return "NumpadMultiply";
    case SDL_SCANCODE_KP_DIVIDE: return "NumpadDivide";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2: return "Enter";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_MINUS: return "Minus";
    case SDL_SCANCODE_EQUALS: return "Equal";
    case SDL_SCANCODE_LEFTBRACKET: return "BracketLeft";
    case SDL_SCANCODE_RIGHTBRACKET: return "BracketRight";
    case SDL_SCANCODE_BACKSLASH: return "Backslash";
    case SDL_SCANCODE_SEMICOLON: return "Semicolon";
    case SDL_SCANCODE_APOSTROPHE: return "Quote";
    case SDL_SCANCODE_GRAVE: return "Backquote";
    case SDL_SCANCODE_COMMA: return "Comma";
    case SDL_SCANCODE_PERIOD: return "Period";
    case SDL_SCANCODE_SLASH: return "Slash";
    case SDL_SCANCODE_UP: return "ArrowUp";
    case SDL_SCANCODE_LEFT: return "ArrowLeft";
    case SDL_SCANCODE_RIGHT: return "ArrowRight";
    case SDL_SCANCODE_DOWN: return "ArrowDown";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_PAGEUP: return "PageUp";
    case SDL_SCANCODE_PAGEDOWN: return "PageDown";
    case SDL_SCANCODE_INSERT: return "Insert";
    case SDL_SCANCODE_DELETE: return "Delete";
    case SDL_SCANCODE_PAUSE: return "Pause";
    case SDL_SCANCODE_SCROLLLOCK: return "ScrollLock";
    default: return "";
  }
}

// The keypad's digits and decimal point, whose text tells what Num Lock made of them.
bool keypadDigit(SDL_Scancode code) { return code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD; }

// Right Alt alone, or Ctrl and Alt together, is AltGr on many keyboard layouts.
bool mayBeAltGr(const SDL_Keysym& key) {
  return ((key.mod & KMOD_RALT) != 0 && (key.mod & KMOD_LALT) == 0) || (ctrlHeld(key) && altHeld(key));
}

// The code page 866 character the key types without modifiers, or 0.
char plainCharacter(const SDL_Keysym& key) {
  if (key.sym <= 0 || key.sym >= 0x110000) return 0;
  const auto byte = cp866::fromUnicode(static_cast<char32_t>(key.sym));
  return byte ? static_cast<char>(*byte) : 0;
}

bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool isAltEnter(const SDL_Keysym& key) {
  return altHeld(key) && (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER);
}

void KeyTranslator::translate(const SDL_Event& event, std::deque<InputEvent>& out) {
  if (event.type == SDL_KEYDOWN) keyDown(event.key.keysym, out);
  if (event.type == SDL_TEXTINPUT) text(event.text.text, out);
}

void KeyTranslator::keyDown(const SDL_Keysym& key, std::deque<InputEvent>& out) {
  // Text that a press sends follows its key event at once; a new press ends the wait.
  keypadPressed_ = false;
  dropAnyText_ = false;
  altGrPlain_.reset();

  const KeyModifiers held = modifiersOf(key);
  const KeyPress press = keyPress(codeOf(key.scancode), held);
  // Text typed while Ctrl, Alt or Super is held is the press's own, and the press has
  // given what it gives. (Text can also come without a key event of its own, as
  // characters the keyboard map lacks do.)
  const bool modified = held.ctrl || held.alt || held.super;
  switch (press.kind) {
    case KeyPress::Kind::Typed: return;
    case KeyPress::Kind::Break: out.push_back({InputEvent::Kind::Break, "", 0}); return;
    case KeyPress::Kind::Nothing: dropAnyText_ = modified; return;
    case KeyPress::Kind::Key: break;
  }
  out.push_back({press.trap != 0 ? InputEvent::Kind::Keypad : InputEvent::Kind::Key, press.key, press.trap});
  // Whether a keypad key types its digit is taken from the modifier state first. The
  // window's own idea of Num Lock can differ from that state; text that the key sends
  // then replaces the guess, so the press gives what the key typed.
  if (keypadDigit(key.scancode) && !modified)
    keypadPressed_ = true;
  else if (held.alt && mayBeAltGr(key))
    altGrPlain_ = plainCharacter(key);
  else
    dropAnyText_ = modified;
}

void KeyTranslator::text(std::string_view utf8, std::deque<InputEvent>& out) {
  const bool dropAny = dropAnyText_, keypad = keypadPressed_;
  const auto altGrPlain = altGrPlain_;
  dropAnyText_ = keypadPressed_ = false;
  altGrPlain_.reset();
  if (dropAny) return;

  std::string typed = cp866::fromUtf8(utf8);
  std::erase_if(typed, [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
  if (keypad || altGrPlain) {
    // The press is the last one filed unless it has been taken already; either way its
    // text is not a press of its own. A keypad key gives what it typed; an Alt press
    // that typed a character of its own (AltGr) gives that character.
    if (out.empty() || typed.size() != 1) return;
    if (altGrPlain && (*altGrPlain == 0 || sameLetter(typed[0], *altGrPlain))) return;
    if (keypad)
      out.back().key = typed;
    else
      out.back() = {InputEvent::Kind::Key, typed, 0};
    return;
  }
  for (char ch : typed) out.push_back({InputEvent::Kind::Key, std::string(1, ch), 0});
}

}  // namespace qor::sdl
