#pragma once
#include <SDL.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "machine/backend.h"

namespace qor::sdl {

// Turns the window's keyboard events into presses, in the order they come.
//
// Printable characters come from text input, as code page 866 characters; keys that
// type nothing (Esc, Enter, the cursor block, the function keys) and presses with Ctrl
// or Alt come from key presses, as the key table gives them; presses with Super give
// nothing. A press that is delivered from its key event but for which the
// window also sends text (a keypad digit, a Ctrl+letter) has that text dropped, so that
// the character does not arrive twice.
class KeyTranslator {
 public:
  // Files the presses of one keyboard or text event at the end of out. Other events
  // are ignored.
  void translate(const SDL_Event& event, std::deque<InputEvent>& out);

 private:
  void keyDown(const SDL_Keysym& key, std::deque<InputEvent>& out);
  void text(std::string_view utf8, std::deque<InputEvent>& out);

  // The last key press was a keypad key filed at the end of the queue: text that
  // follows it at once is what that key typed.
  bool keypadPressed_ = false;
  // The last key press gave a key of its own (Ctrl+letter, Alt+letter): text that
  // follows it at once is dropped.
  bool dropAnyText_ = false;
  // The last key press was an Alt press that may be AltGr: text that follows it at once
  // and is not the key's own character (this one, 0 when unknown) replaces it.
  std::optional<char> altGrPlain_;
};

// Whether the key press is Alt+Enter, which the window keeps for itself.
bool isAltEnter(const SDL_Keysym& key);

}  // namespace qor::sdl
