#pragma once
#include <memory>

#include "machine/backend.h"
#include "machine/result.h"

// The window as a plugin that qor loads only when a run needs a window, so that the
// runs without one (--version, --png, --import...) load no window library.
namespace qor::sdl {

// The plugin's file name, beside the program in the build tree.
inline constexpr const char* kWindowPluginName = "qor-window.so";
// The window opened, or why none can be had; the caller owns the backend and deletes it
// through Backend's virtual destructor.
using OpenedWindow = Result<std::unique_ptr<Backend>>;
// The plugin's one entry, unmangled so that dlsym finds it by this name: the
// OpenedWindow, made with new for the caller to own. Both sides are built from this
// tree by the same compiler, so the C++ object passes through the pointer as it is.
inline constexpr const char* kOpenWindowSymbol = "qorOpenWindow";
using OpenWindowFunction = OpenedWindow* (*)();

}  // namespace qor::sdl
