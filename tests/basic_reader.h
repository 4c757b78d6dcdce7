#pragma once
#include <string>

#include "editor/editor.h"
#include "platform/screen.h"

namespace qor::test {

// Redraws an exported sprite program onto a 320 x 200 screen with the sprite's top-left
// pixel at `at`, the way the program would run with its two position variables holding
// at.x and at.y. It knows exactly the lines the export writes, in their order: the mode
// line "SCREEN 13", one filled-box line and any number of PSET lines, every line ended
// by CR LF. Returns "" when the whole program was drawn, or what it could not read.
std::string drawExported(const std::string& program, const std::string& xName, const std::string& yName, Point at,
                         Screen& screen);

}  // namespace qor::test
