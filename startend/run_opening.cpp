#include "startend/run_opening.h"

#include "startend/recovery.h"

namespace qor {

std::string openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                    std::vector<std::string>& notices, const PictureOpening& opening) {
  if (recover) return prepareRecovery(file, run);
  std::string refused = prepareRun(file, run, readPicture, opening, &notices), notice;
  if (refused.empty()) refused = claimFile(file, run, notice);
  if (!notice.empty()) notices.push_back(notice);
  return refused;
}

}  // namespace qor
