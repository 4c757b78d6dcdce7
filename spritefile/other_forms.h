#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "spritefile/sprite_form.h"

namespace qor {

// The sprite of a saved file in another form: what it is called ("rle transparent"),
// the file name it goes by and its text.
struct OtherForm {
  std::string label, name, text;
};

// The sprite of the file in every form whose text is not the file's own, named after
// the file ("cat.bas" gives "cat-data.bas", "cat-rle-transparent.bas"); none when the
// bytes are not a sprite program. A file that a BASIC editor reformatted is offered in
// its own form too, as QOR writes it.
std::vector<OtherForm> otherForms(const std::string& fileName, std::string_view bytes);

}  // namespace qor
