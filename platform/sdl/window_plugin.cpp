#include "platform/sdl/window_plugin.h"

#include "platform/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) qor::Backend* qorOpenWindow(std::string* error) {
  return qor::SdlBackend::open(*error).release();
}

// The entry keeps the type the program calls it through.
static_assert(std::is_same_v<decltype(&qorOpenWindow), qor::sdl::OpenWindowFunction>);
