#pragma once
#include "editor/editor.h"

namespace qor {

// Moves the Cursor at once; outside rectangle mode the box leaves the cell it stood on.
void jumpCursor(Editor& editor, Point to);

}  // namespace qor
