#include "hosts/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

#include "platform/sdl/window_plugin.h"

namespace qor {
namespace {

// The folder of the running program, "" when it cannot be told.
std::string programFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  const std::string program(path.data(), static_cast<size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

Result<std::unique_ptr<Backend>> openWindowPlugin() {
  const std::string folder = programFolder();
  // The plugin stays loaded for the rest of the run: the backend's code lives in it.
  void* plugin = nullptr;
  std::string why;
  for (const std::string& path : {folder + sdl::kWindowPluginName, folder + QOR_INSTALLED_WINDOW_PLUGIN}) {
    if ((plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    if (why.empty() || access(path.c_str(), F_OK) == 0) why = dlerror();
  }
  if (!plugin) return Failure{"cannot open a window: the window library cannot be loaded (" + why + ")"};
  const auto open = reinterpret_cast<sdl::OpenWindowFunction>(dlsym(plugin, sdl::kOpenWindowSymbol));
  if (!open) return Failure{"cannot open a window: the window library has no entry (" + std::string(dlerror()) + ")"};
  const std::unique_ptr<sdl::OpenedWindow> opened(open());
  return std::move(*opened);
}

}  // namespace qor
