#pragma once
#include <optional>
#include <string>

#include "machine/backend.h"
#include "machine/key_table.h"

namespace qor::web {

// A gesture on the page's zoomed view, or a change of the room it has.
struct ViewGesture {
  enum class Kind { Room, Zoom, Pan };
  Kind kind = Kind::Room;
  int a = 0, b = 0, c = 0;  // Zoom: the steps and the canvas point; Pan: the canvas pixels across and down
};

// One keydown event as the page reports it.
struct PagePress {
  std::string code;  // KeyboardEvent.code: the key's place on the keyboard
  std::string key;   // KeyboardEvent.key: the character it types (UTF-8), or the key's name
  KeyModifiers held;
  bool arrowKeysMove = false;             // the page's switch: the arrow keys move as the keypad's do
  std::optional<PointerEvent> pointer{};  // a pointer action on the picture instead of a key
  bool onView = false;                // the pointer's place is a canvas pixel of the zoomed view, not of the picture
  std::optional<ViewGesture> view{};  // a gesture on the zoomed view instead of a key
};

// The one character typing key gives, as code page 866, or nothing: for a name of a
// key that types nothing ("Enter", "Dead"), a control character or a character the
// code page lacks.
std::optional<std::string> typedCharacter(const std::string& key);

// What the press gives the program: a key, a keypad cursor key, Break, a pointer
// action, or nothing. Keys that type a character give it as code page 866, and
// characters the code page lacks give nothing. With the arrow keys' switch on, an
// arrow key comes as the keypad's key of the same direction.
std::optional<InputEvent> inputEvent(const PagePress& press);

}  // namespace qor::web
