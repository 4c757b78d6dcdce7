// The window's pointer, in a real window: SDL gives a finger as the left button of the
// touch mouse; a tap is the primary press, a finger held still is woken by its timer and
// becomes the secondary press. The mouse's three buttons come with the Shift and Ctrl
// keys held. Run under an X server (xvfb-run); skipped without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/screen.h"
#include "platform/sdl/sdl_backend.h"

namespace qor {
namespace {

// A button's press or release at the window's point (480, 360).
SDL_Event buttonEvent(Uint32 type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.windowID = 1;
  event.button.x = 480;
  event.button.y = 360;
  return event;
}

void pushFinger(Uint32 type) {
  SDL_Event event = buttonEvent(type, SDL_BUTTON_LEFT);
  event.button.which = SDL_TOUCH_MOUSEID;
  SDL_PushEvent(&event);
}

void pushMouse(Uint32 type, Uint8 button, Uint32 buttonsHeld) {
  SDL_Event event{};
  if (type == SDL_MOUSEMOTION) {
    event.type = type;
    event.motion.windowID = 1;
    event.motion.state = buttonsHeld;
    event.motion.x = 500;
    event.motion.y = 360;
  } else {
    event = buttonEvent(type, button);
  }
  SDL_PushEvent(&event);
}

// The pointer events the backend hands out now.
std::vector<PointerEvent> pointerEvents(SdlBackend& backend) {
  std::vector<PointerEvent> got;
  while (auto event = backend.poll(PollPoint::KeyRead))
    if (event->kind == InputEvent::Kind::Pointer) got.push_back(event->pointer);
  return got;
}

// The window opened on the editor's screen, or the test skipped where none can be had.
class PointerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::unique_ptr<SdlBackend>> opened = SdlBackend::open();
    if (!opened.ok()) GTEST_SKIP() << opened.reason();
    backend_ = std::move(opened.value());
    screen.setMode(kMode320);
    backend_->show(screen);
  }
  std::unique_ptr<SdlBackend> backend_;
  Screen screen;
};

TEST_F(PointerWindow, TapIsThePrimaryPressAndAHeldFingerTheSecondary) {
  SdlBackend* backend = backend_.get();

  pushFinger(SDL_MOUSEBUTTONDOWN);
  pushFinger(SDL_MOUSEBUTTONUP);
  std::vector<PointerEvent> tap = pointerEvents(*backend);
  ASSERT_EQ(tap.size(), 2u);
  EXPECT_EQ(tap[0].action, PointerEvent::Action::Press);
  EXPECT_FALSE(tap[0].secondary);
  EXPECT_EQ(tap[1].action, PointerEvent::Action::Release);

  pushFinger(SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(pointerEvents(*backend).empty()) << "a finger's press waits";
  // At rest the window sleeps until input: the long press's timer must wake it. A
  // wake-up of the test's own, well after, keeps a missing one from hanging the test.
  const auto wake = [](Uint32, void*) -> Uint32 {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    return 0;
  };
  const SDL_TimerID guard = SDL_AddTimer(3000, wake, nullptr);
  const Uint64 start = SDL_GetTicks64();
  std::vector<PointerEvent> held;
  while (held.empty() && SDL_GetTicks64() - start < 5000) {
    backend->idle(screen, Pace::UntilInput);
    held = pointerEvents(*backend);
  }
  EXPECT_LT(SDL_GetTicks64() - start, 2000u) << "woken by the long press, not by the test's guard";
  SDL_RemoveTimer(guard);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].action, PointerEvent::Action::Press);
  EXPECT_TRUE(held[0].secondary);
  EXPECT_GE(SDL_GetTicks64() - start, 450u);
  pushFinger(SDL_MOUSEBUTTONUP);
  const std::vector<PointerEvent> lifted = pointerEvents(*backend);
  ASSERT_EQ(lifted.size(), 1u);
  EXPECT_EQ(lifted[0].action, PointerEvent::Action::Release);
  EXPECT_TRUE(lifted[0].secondary);
}

// Each button's press, drag and release, with the modifiers held at the time.
TEST_F(PointerWindow, MouseButtonsComeWithTheModifiersHeld) {
  SdlBackend* backend = backend_.get();
  struct Case {
    const char* what;
    Uint8 button;
    Uint32 mask;
    SDL_Keymod held;
    bool secondary, middle, shift, ctrl;
  };
  const Case cases[] = {
      {"left", SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, KMOD_NONE, false, false, false, false},
      {"right", SDL_BUTTON_RIGHT, SDL_BUTTON_RMASK, KMOD_NONE, true, false, false, false},
      {"middle", SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK, KMOD_NONE, false, true, false, false},
      {"Shift+left", SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, KMOD_LSHIFT, false, false, true, false},
      {"Ctrl+left", SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, KMOD_RCTRL, false, false, false, true},
      {"Ctrl+Shift+middle", SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK, SDL_Keymod(KMOD_LCTRL | KMOD_RSHIFT), false, true,
       true, true},
  };
  for (const Case& c : cases) {
    SDL_SetModState(c.held);
    pushMouse(SDL_MOUSEBUTTONDOWN, c.button, 0);
    pushMouse(SDL_MOUSEMOTION, 0, c.mask);
    pushMouse(SDL_MOUSEBUTTONUP, c.button, 0);
    const std::vector<PointerEvent> got = pointerEvents(*backend);
    ASSERT_EQ(got.size(), 3u) << c.what;
    const PointerEvent::Action actions[] = {PointerEvent::Action::Press, PointerEvent::Action::Drag,
                                            PointerEvent::Action::Release};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i].action, actions[i]) << c.what;
      EXPECT_EQ(got[i].secondary, c.secondary) << c.what << " " << i;
      EXPECT_EQ(got[i].middle, c.middle) << c.what << " " << i;
      EXPECT_EQ(got[i].shift, c.shift) << c.what << " " << i;
      EXPECT_EQ(got[i].ctrl, c.ctrl) << c.what << " " << i;
    }
  }
  SDL_SetModState(KMOD_NONE);
  pushMouse(SDL_MOUSEBUTTONDOWN, 4, 0);  // a side button presses nothing
  EXPECT_TRUE(pointerEvents(*backend).empty());
}

}  // namespace
}  // namespace qor
