#pragma once
#include <string>

#include "machine/backend.h"

// The window as a plugin that qor loads only when a run needs a window, so that the
// runs without one (--version, --png, --import...) load no window library.
namespace qor::sdl {

// The plugin's file name, beside the program in the build tree.
inline constexpr const char* kWindowPluginName = "qor-window.so";
// The plugin's one entry: the window opened, or nullptr with *error set; the caller
// owns the backend and deletes it through Backend's virtual destructor.
inline constexpr const char* kOpenWindowSymbol = "qorOpenWindow";
using OpenWindowFunction = Backend* (*)(std::string* error);

}  // namespace qor::sdl
