#pragma once
#include <functional>

namespace qor::sdl {

// When the connection to the X server is lost (the server gone, the client killed)
// or the server reports an error (the window destroyed by another client), the
// window library's handler ends the process with status 1: the work set to keep (the
// recovery journal's write) runs first. Called once the video has started.
void keepWorkWhenDisplayIsLost();
// The work to keep then; nothing clears it.
void setWorkToKeep(std::function<void()> keep);

}  // namespace qor::sdl
