#pragma once
#include <string>

#include "platform/render.h"

namespace qor {

// Writes the picture as a PNG file; false when the file cannot be written.
bool writePng(const Picture& picture, const std::string& path);

}  // namespace qor
