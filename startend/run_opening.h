#pragma once
#include <string>

#include "editor/editor.h"
#include "startend/open_file.h"

namespace qor {

// Makes run ready to edit file, as `qor FILE` and the page open it: the file read and
// claimed (prepareRun, then claimFile), or with recover the newest journal of an ended
// run on it (prepareRecovery). Returns "" or the refusal; notice is what the claim
// has to tell.
std::string openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                    std::string& notice);

}  // namespace qor
