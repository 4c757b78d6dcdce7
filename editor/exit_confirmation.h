#pragma once
#include "editor/editor.h"

namespace qor {

// Esc: asks "ARE YOU SURE (Y/N)?" in the top right corner with the arrow traps off.
// "n" erases the question and starts a new pass; "y" leaves the editor.
Task<Next> confirmExit(Editor& editor);

}  // namespace qor
