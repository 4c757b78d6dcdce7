#pragma once
#include <memory>
#include <string>

#include "machine/backend.h"

namespace qor {

// Opens the window through the window plugin, loaded only now: beside the program (the
// build tree), else where the package installs it. Nothing, with error set, when the
// plugin cannot be loaded or no window can be had.
std::unique_ptr<Backend> openWindowPlugin(std::string& error);

}  // namespace qor
