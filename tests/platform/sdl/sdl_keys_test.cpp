/*
 * Feeds made-up SDL key and text events to a KeyTranslator and checks the input events it files in
 * a queue. One press may reach the translator as two calls, first the key event and then its text,
 * and the second can change what the first one filed. The order of the calls and the use of one
 * translator and one queue for both therefore matter. No window or SDL start-up is needed, since
 * the events are handed over directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/sdl/sdl_keys.h"

namespace qor::sdl {
namespace {

// Every field not set here stays zero, so repeat is 0 and the press does not pass for an
// auto-repeat.
SDL_Event keyDown(SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // At most size - 1 bytes are copied into the zeroed event, so the text always ends in a NUL,
  // even when it is cut.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// An empty keys list means that the press must file nothing, even when text follows it.
struct Case {
  const char* what;
  SDL_Scancode code;
  SDL_Keycode sym;
  Uint16 mod;
  const char* typed;              // the text the window sends after the key event, or nullptr
  std::vector<std::string> keys;  // the presses filed
};

// Each press as the window delivers it (a key event, then the text it typed, if any),
// and the key strings that come of it.
TEST(SdlKeys, PressesGiveTheKeyTablesKeys) {
  // Built from single characters because a literal beginning with NUL would give an empty string.
  const std::string altS{'\0', '\x1F'}, altEquals{'\0', '\x83'}, altB{'\0', '\x30'};
  // Text equal to the key's own letter adds nothing to an Alt press, while a different one, such
  // as @ on q, replaces it. Ctrl+s gives 0x73 & 0x1F = 0x13, but Ctrl+- gives 0x1F where that mask
  // would give 0x0D, so it needs a rule of its own.
  const Case cases[] = {
      {"s", SDL_SCANCODE_S, 's', KMOD_NONE, "s", {"s"}},
      {"Shift+s", SDL_SCANCODE_S, 's', KMOD_LSHIFT, "S", {"S"}},
      {"Alt+s", SDL_SCANCODE_S, 's', KMOD_LALT, "s", {altS}},
      {"Alt+b without text", SDL_SCANCODE_B, 'b', KMOD_LALT, nullptr, {altB}},
      {"right Alt+s typing its own letter", SDL_SCANCODE_S, 's', KMOD_RALT, "s", {altS}},
      {"AltGr+q typing @", SDL_SCANCODE_Q, 'q', KMOD_RALT, "@", {"@"}},
      {"Ctrl+Alt+q typing @", SDL_SCANCODE_Q, 'q', KMOD_LCTRL | KMOD_LALT, "@", {"@"}},
      {"Alt+=", SDL_SCANCODE_EQUALS, '=', KMOD_LALT, "=", {altEquals}},
      {"Super+s", SDL_SCANCODE_S, 's', KMOD_LGUI, "s", {}},
      {"Super+b", SDL_SCANCODE_B, 'b', KMOD_RGUI, "b", {}},
      {"Ctrl+s", SDL_SCANCODE_S, 's', KMOD_LCTRL, "s", {"\x13"}},
      {"Ctrl+=", SDL_SCANCODE_EQUALS, '=', KMOD_LCTRL, "=", {}},
      {"Ctrl+-", SDL_SCANCODE_MINUS, '-', KMOD_LCTRL, "-", {"\x1F"}},
      {"Ctrl+.", SDL_SCANCODE_PERIOD, '.', KMOD_RCTRL, ".", {}},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, {"\x1b"}},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, {std::string{'\0', '\x3B'}}},
      {"keypad 4 with Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, "4", {"4"}},
      {"keypad 4 whose text corrects Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, "4", {"4"}},
      {"keypad 4 without Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, nullptr, {std::string{'\0', '\x4B'}}},
      {"Ctrl+keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL | KMOD_NUM, "4", {std::string{'\0', '\x73'}}},
      {"Ctrl+keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_RCTRL, nullptr, {std::string{'\0', '\x74'}}},
      {"Ctrl+keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LCTRL | KMOD_NUM, "8", {std::string{'\0', '\x8D'}}},
      {"Ctrl+keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_LCTRL, nullptr, {std::string{'\0', '\x91'}}},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, nullptr, {std::string{'\0', '\x73'}}},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL, nullptr, {std::string{'\0', '\x74'}}},
      {"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, nullptr, {std::string{'\0', '\x8D'}}},
      {"Ctrl+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LCTRL | KMOD_NUM, nullptr, {std::string{'\0', '\x91'}}},
  };
  for (const Case& c : cases) {
    // A new translator for each case keeps a press still open to its text from affecting the next
    // case.
    KeyTranslator translator;
    std::deque<InputEvent> out;
    translator.translate(keyDown(c.code, c.sym, c.mod), out);
    if (c.typed) translator.translate(text(c.typed), out);
    std::vector<std::string> keys;
    for (const InputEvent& event : out) keys.push_back(event.key);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

TEST(SdlKeys, KeypadCursorKeysKeepTheirTrapsAndCtrlBreakBreaks) {
  KeyTranslator translator;
  std::deque<InputEvent> out;
  translator.translate(keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE), out);
  // The key event alone already files the cursor key, so this text must rewrite that entry: its
  // key becomes "4" while its kind and trap stay.
  translator.translate(text("4"), out);
  translator.translate(keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL), out);
  translator.translate(keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), out);
  // Four calls leave three events, because the text changed the first instead of adding one.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::Keypad);
  EXPECT_EQ(out[0].trap, kTrapLeft);
  EXPECT_EQ(out[0].key, "4");
  EXPECT_EQ(out[1].kind, InputEvent::Kind::Key) << "Ctrl+Left is no trapped key";
  EXPECT_EQ(out[2].kind, InputEvent::Kind::Break);
}

// Characters the keyboard map lacks come as text with no key event of their own; the
// press before them does not swallow them.
TEST(SdlKeys, TextWithoutItsOwnKeyEventIsTyped) {
  KeyTranslator translator;
  std::deque<InputEvent> out;
  translator.translate(keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE), out);
  translator.translate(text("\xD0\x96"), out);  // Ж
  // Pause without Ctrl files nothing, and the text after it must still come through.
  translator.translate(keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE), out);
  translator.translate(text("\xD0\x96"), out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key, "\r");
  // The two UTF-8 bytes arrive as one key of a single byte, 0x86.
  EXPECT_EQ(out[1].key, "\x86");
  EXPECT_EQ(out[2].key, "\x86");
}

}  // namespace
}  // namespace qor::sdl
