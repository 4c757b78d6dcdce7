#pragma once
#include <iosfwd>
#include <string>

#include "spritefile/sprite_form.h"

namespace qor {

// qor --form KIND [--transparent] FILE OUT: writes the sprite of FILE, in whatever form
// it is, to OUT in the form asked for, with no window. OUT may be FILE itself or
// another sprite program; a file of anything else is refused, so that nothing is lost.
// Returns the exit status: 0, 1 when OUT cannot be written, 2 when a file is refused.
int convertForm(const std::string& file, const std::string& out, SpriteForm form, std::ostream& err);

}  // namespace qor
