#include "platform/sdl/sdl_keys.h"

#include <optional>

#include "platform/cp866.h"
#include "platform/keys.h"

namespace qor::sdl {
namespace {

bool ctrlHeld(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) != 0; }
bool altHeld(const SDL_Keysym& key) { return (key.mod & KMOD_ALT) != 0; }

// The keypad's digits act as digits when Num Lock is on, and Shift turns that round
// for the time it is held, as on the PC.
bool keypadTypesDigits(const SDL_Keysym& key) {
  return ((key.mod & KMOD_NUM) != 0) != ((key.mod & KMOD_SHIFT) != 0);
}

// The key string of a key that types no character, or nothing.
std::optional<std::string> controlKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE: return keys::kEscape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return keys::kEnter;
    case SDL_SCANCODE_BACKSPACE: return keys::kBackspace;
    case SDL_SCANCODE_TAB: return keys::kTab;
    case SDL_SCANCODE_UP: return keys::kUp;
    case SDL_SCANCODE_LEFT: return keys::kLeft;
    case SDL_SCANCODE_RIGHT: return keys::kRight;
    case SDL_SCANCODE_DOWN: return keys::kDown;
    case SDL_SCANCODE_HOME: return keys::kHome;
    case SDL_SCANCODE_END: return keys::kEnd;
    case SDL_SCANCODE_PAGEUP: return keys::kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return keys::kPageDown;
    case SDL_SCANCODE_INSERT: return keys::kInsert;
    case SDL_SCANCODE_DELETE: return keys::kDelete;
    case SDL_SCANCODE_F11: return keys::extended(0x85);
    case SDL_SCANCODE_F12: return keys::extended(0x86);
    default: break;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return keys::extended(static_cast<unsigned char>(0x3B + (code - SDL_SCANCODE_F1)));
  return std::nullopt;
}

// A keypad key that is a digit (or the decimal point) with Num Lock and an editing key
// without it. The four cursor keys among them also have a trap.
struct KeypadKey {
  char digit;
  const std::string& editing;
  int trap;  // 0: no trap
};

std::optional<KeypadKey> keypadKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_8: return KeypadKey{'8', keys::kUp, kTrapUp};
    case SDL_SCANCODE_KP_4: return KeypadKey{'4', keys::kLeft, kTrapLeft};
    case SDL_SCANCODE_KP_6: return KeypadKey{'6', keys::kRight, kTrapRight};
    case SDL_SCANCODE_KP_2: return KeypadKey{'2', keys::kDown, kTrapDown};
    case SDL_SCANCODE_KP_7: return KeypadKey{'7', keys::kHome, 0};
    case SDL_SCANCODE_KP_1: return KeypadKey{'1', keys::kEnd, 0};
    case SDL_SCANCODE_KP_9: return KeypadKey{'9', keys::kPageUp, 0};
    case SDL_SCANCODE_KP_3: return KeypadKey{'3', keys::kPageDown, 0};
    case SDL_SCANCODE_KP_0: return KeypadKey{'0', keys::kInsert, 0};
    case SDL_SCANCODE_KP_PERIOD: return KeypadKey{'.', keys::kDelete, 0};
    default: return std::nullopt;
  }
}

// The letter a key gives, 'a' to 'z', by the keyboard layout when it places a Latin
// letter there, otherwise by the key's place on a US keyboard.
std::optional<char> letter(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<char>(key.sym);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
  return std::nullopt;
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

  const SDL_Scancode code = key.scancode;
  if (ctrlHeld(key) && (code == SDL_SCANCODE_PAUSE || code == SDL_SCANCODE_SCROLLLOCK)) {
    out.push_back({InputEvent::Kind::Break, "", 0});
    return;
  }
  // Whether a keypad key types its digit is taken from the modifier state first. The
  // window's own idea of Num Lock can differ from that state; text that the key sends
  // then replaces the guess, so the press gives what the key typed.
  if (const auto keypad = keypadKey(code)) {
    std::string given = keypadTypesDigits(key) ? std::string(1, keypad->digit) : keypad->editing;
    if (keypad->trap != 0)
      out.push_back({InputEvent::Kind::Keypad, std::move(given), keypad->trap});
    else
      out.push_back({InputEvent::Kind::Key, std::move(given), 0});
    keypadPressed_ = true;
    return;
  }
  if (auto control = controlKey(code)) {
    out.push_back({InputEvent::Kind::Key, std::move(*control), 0});
    return;
  }
  // Ctrl+letter gives its control character. With Alt held too the press is left to
  // text input, since on some systems AltGr arrives as Ctrl+Alt.
  if (ctrlHeld(key) && !altHeld(key)) {
    if (const auto ch = letter(key)) {
      out.push_back({InputEvent::Kind::Key, std::string(1, static_cast<char>(*ch - 'a' + 1)), 0});
      dropAnyText_ = true;
    }
  }
}

void KeyTranslator::text(std::string_view utf8, std::deque<InputEvent>& out) {
  const bool dropAny = dropAnyText_, keypad = keypadPressed_;
  dropAnyText_ = keypadPressed_ = false;
  if (dropAny) return;

  std::string typed = cp866::fromUtf8(utf8);
  std::erase_if(typed, [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
  if (keypad) {
    // The keypad press is the last one filed unless it has been taken already; either
    // way its text is not a press of its own.
    if (!out.empty() && typed.size() == 1) out.back().key = typed;
    return;
  }
  for (char ch : typed) out.push_back({InputEvent::Kind::Key, std::string(1, ch), 0});
}

}  // namespace qor::sdl
