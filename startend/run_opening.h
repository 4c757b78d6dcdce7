#pragma once
#include <string>
#include <vector>

#include "editor/editor.h"
#include "machine/result.h"
#include "startend/open_file.h"

namespace qor {

// Makes run ready to edit file, as `qor FILE` and the page open it: the file read and
// claimed (prepareRun, then claimFile), or with recover the newest journal of an ended
// run on it (prepareRecovery); a picture becomes a sprite as opening says. Fails with
// the refusal; notices get the lines the picture's sprite and the claim have to tell.
Result<> openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                 std::vector<std::string>& notices, const PictureOpening& opening = {});

}  // namespace qor
