#include "platform/sdl/end_signals.h"

#include <SDL.h>
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace qor::sdl {
namespace {

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

std::uint32_t deliverEndSignalsAsEvents() {
  const std::uint32_t type = SDL_RegisterEvents(1);
  if (type == static_cast<std::uint32_t>(-1)) return 0;
  const sigset_t set = endSignals();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return 0;
  // Pushing an event wakes a key read that waits for one.
  std::thread([set, type] {
    for (;;) {
      int number = 0;
      if (sigwait(&set, &number) != 0) continue;
      SDL_Event event{};
      event.type = type;
      event.user.code = number;
      // Before the window's events start, and after they stop, there is no work to keep.
      if (SDL_PushEvent(&event) < 0) std::_Exit(128 + number);
    }
  }).detach();
  return type;
}

}  // namespace qor::sdl
