#pragma once
#include <cstdint>

namespace qor::sdl {

// The signals that end a run unless handled (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM) as events of the window's queue: they are blocked
// in every thread and waited for by a thread of their own, which pushes an event of
// the returned type (its code the signal's number) for the program's next key read.
// Call before the window library starts any thread. 0 when it cannot be arranged.
std::uint32_t deliverEndSignalsAsEvents();

}  // namespace qor::sdl
