#pragma once
#include <string>
#include <vector>

#include "spritefile/sprite.h"

namespace qor {

// The names the loop forms give their own variables and their DATA label: qorCol,
// qorRow, qorColour, qorRuns, qorRun, qorLength, qorAt and qorSprite. When one of them
// stands, in any case, inside either position variable's name, all of them end in the
// first number from 1 up with which none does. The label then takes eight hexadecimal
// digits made from the sprite (qorSprite3F0A91C2), so that the labels of two sprites
// put in one program differ.
struct LoopNames {
  std::string column, row, colour, runs, run, length, at, label;
};
LoopNames loopNames(const Sprite& sprite);

// The data form, without its CR LFs: the mode line and the background line (unless
// transparent), a RESTORE to the label, two nested FOR loops that READ one colour a
// pixel and PSET it unless it is the background colour, the label, and one DATA line a
// sprite row.
std::vector<std::string> dataProgramLines(const Sprite& sprite, bool transparent = false);

// The rle form: the same, with runs along each row. Each row's DATA is its number of
// runs, then a (length, colour) pair a run; a long row goes on in the next DATA line.
std::vector<std::string> rleProgramLines(const Sprite& sprite, bool transparent = false);

}  // namespace qor
