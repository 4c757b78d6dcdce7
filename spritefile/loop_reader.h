#pragma once
#include <string>
#include <vector>

#include "machine/result.h"
#include "spritefile/basic_pieces.h"
#include "spritefile/sprite.h"
#include "spritefile/sprite_form.h"

namespace qor {

// What the loops and the DATA of the data or rle form read as.
struct LoopReading {
  std::vector<Sprite> sprites;  // every reading that the lines agree with, in order
  FormKind kind = FormKind::Data;
};

// Reads lines from `from` on as the loops, the label and the DATA of a loop form. For
// the opaque forms the candidates are the readings of the background line (size,
// names and background colour); a transparent form takes them from its loops. When
// none agrees: where the reading that came farthest went wrong, and what was expected
// there.
Result<LoopReading> readLoops(const std::vector<basic::Line>& lines, size_t from, const std::vector<Sprite>& candidates,
                              bool transparent);

}  // namespace qor
