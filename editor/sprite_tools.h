#pragma once
#include "editor/editor.h"

namespace qor {

// g: the 4-connected region of the Cursor cell's colour (the cell as commandCell takes
// it) in the DrawColour; nothing when the two are the same colour. One change.
Next floodFillCommand(Editor& editor);

// e (outline) and c (filled): in rectangle mode the ellipse inscribed in the marked
// rectangle, in the DrawColour, ending the mode as space's fill does; otherwise the
// ellipse armed for the next drag.
Next ellipseCommand(Editor& editor, bool filled);

// h: the Sprite mirrored left to right; v: flipped top to bottom; Ctrl with an arrow
// key: shifted one pixel that way, wrapping round. One change each.
Next mirrorCommand(Editor& editor);
Next flipCommand(Editor& editor);
Next shiftCommand(Editor& editor, int columns, int rows);

}  // namespace qor
