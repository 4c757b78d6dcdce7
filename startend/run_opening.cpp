#include "startend/run_opening.h"

#include "startend/recovery.h"

namespace qor {

std::string openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                    std::string& notice) {
  if (recover) return prepareRecovery(file, run);
  std::string refused = prepareRun(file, run, readPicture);
  if (refused.empty()) refused = claimFile(file, run, notice);
  return refused;
}

}  // namespace qor
