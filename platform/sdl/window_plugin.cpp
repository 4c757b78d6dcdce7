/*
 * Opens the SDL window behind an unmangled entry point and returns a heap-allocated result,
 * holding either the backend, converted to its base type, or the failure.
 */
#include "platform/sdl/window_plugin.h"

#include "platform/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) qor::sdl::OpenedWindow* qorOpenWindow() {
  qor::Result<std::unique_ptr<qor::SdlBackend>> window = qor::SdlBackend::open();
  if (!window.ok()) return new qor::sdl::OpenedWindow(window.failure());
  return new qor::sdl::OpenedWindow(std::unique_ptr<qor::Backend>(std::move(window.value())));
}

// The entry keeps the type the program calls it through.
static_assert(std::is_same_v<decltype(&qorOpenWindow), qor::sdl::OpenWindowFunction>);
