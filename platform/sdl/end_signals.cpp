#include "platform/sdl/end_signals.h"

#include <SDL.h>
#include <pthread.h>

#include <csignal>
#include <initializer_list>
#include <cstdlib>

namespace qor::sdl {
namespace {

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) sigaddset(&set, number);
  return set;
}

std::uint32_t eventType = 0;

// Waits for the end signals, which every other thread blocks, and posts each as an event.
void* deliverSignals(void*) {
  const sigset_t set = endSignals();
  for (;;) {
    int number = 0;
    if (sigwait(&set, &number) != 0) continue;
    SDL_Event event{};
    event.type = eventType;
    event.user.code = number;
    // Before the window's events start, and after they stop, there is no work to keep.
    if (SDL_PushEvent(&event) < 0) std::_Exit(128 + number);
  }
  return nullptr;
}

}  // namespace

std::uint32_t deliverEndSignalsAsEvents() {
  const std::uint32_t type = SDL_RegisterEvents(1);
  if (type == static_cast<std::uint32_t>(-1)) return 0;
  const sigset_t set = endSignals();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return 0;
  // Pushing an event wakes a key read that waits for one. A plain thread, detached: it
  // lives as long as the process.
  eventType = type;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, deliverSignals, nullptr) != 0) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return 0;
  }
  pthread_detach(thread);
  return type;
}

}  // namespace qor::sdl
