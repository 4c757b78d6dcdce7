#pragma once
#include "editor/editor.h"

namespace qor {

// s: writes the Sprite, read back from the Preview, as a BASIC program in the run's
// form under OutputFileName. The old file is replaced only by a complete new one; when the save
// fails, "FAILED" shows where "SAVING" stood and editing goes on. The save waits while
// the backend keeps the file (the page's browser storage); a file it cannot keep
// fails the save.
Task<Next> saveSprite(Editor& editor);

}  // namespace qor
