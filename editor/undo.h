#pragma once
#include "editor/editor.h"

namespace qor {

// Ctrl+Z: the last change taken back, in both copies of the Sprite and the
// BackgroundColour; the Cursor, the colours and the modes stay.
Next undoCommand(Editor& editor);
// Ctrl+Y: the last change taken back made again.
Next redoCommand(Editor& editor);

}  // namespace qor
