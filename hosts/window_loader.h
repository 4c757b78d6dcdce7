#pragma once
#include <memory>
#include <string>

#include "machine/backend.h"
#include "machine/result.h"

namespace qor {

// Opens the window through the window plugin, loaded only now: beside the program (the
// build tree), else where the package installs it. Or why not: the plugin cannot be
// loaded or no window can be had.
Result<std::unique_ptr<Backend>> openWindowPlugin();

}  // namespace qor
