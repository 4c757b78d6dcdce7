#include "startend/run_opening.h"

#include "startend/recovery.h"

namespace qor {

Result<> openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                 std::vector<std::string>& notices, const PictureOpening& opening) {
  if (recover) return prepareRecovery(file, run);
  if (Result<> prepared = prepareRun(file, run, readPicture, opening, &notices); !prepared.ok()) return prepared;
  std::string notice;
  Result<> claimed = claimFile(file, run, notice);
  if (!notice.empty()) notices.push_back(notice);
  return claimed;
}

}  // namespace qor
