// The window's finger, in a real window: SDL gives a finger as the left button of the
// touch mouse; a tap is the primary press, a finger held still is woken by its timer and
// becomes the secondary press. Run under an X server (xvfb-run); skipped without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/screen.h"
#include "platform/sdl/sdl_backend.h"

namespace qor {
namespace {

void pushFinger(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.button.which = SDL_TOUCH_MOUSEID;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.windowID = 1;
  event.button.x = 480;
  event.button.y = 360;
  SDL_PushEvent(&event);
}

// The pointer events the backend hands out now.
std::vector<PointerEvent> pointerEvents(SdlBackend& backend) {
  std::vector<PointerEvent> got;
  while (auto event = backend.poll(PollPoint::KeyRead))
    if (event->kind == InputEvent::Kind::Pointer) got.push_back(event->pointer);
  return got;
}

TEST(TouchWindow, TapIsThePrimaryPressAndAHeldFingerTheSecondary) {
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::open(error);
  if (!backend) GTEST_SKIP() << error;
  Screen screen;
  screen.setMode(kMode320);
  backend->show(screen);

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

}  // namespace
}  // namespace qor
