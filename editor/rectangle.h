#pragma once
#include "editor/editor.h"

namespace qor {

// r: enters rectangle mode with RectAnchor at the Cursor, or leaves it without filling.
Next rectangleToggle(Editor& editor);
// Space in rectangle mode: fills the block of cells between RectAnchor and the Cursor.
Next rectangleFill(Editor& editor);

}  // namespace qor
