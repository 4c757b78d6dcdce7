#pragma once
#include <string>
#include <string_view>

namespace qor {

// A file name as a message shows it: as it is when it holds no control bytes;
// otherwise in double quotes with C-style escapes (\n, \t, \033 as \x1b, a C1 control
// in UTF-8 as its two bytes), so that the message stays one line and reaches a
// terminal inert.
std::string printableName(std::string_view name);

}  // namespace qor
