/*
 * Fills run in one of two ways; a file that prepareRun refuses returns that refusal at once, so
 * claimFile is not reached.
 */
#include "startend/run_opening.h"

#include "startend/recovery.h"

namespace qor {

Result<> openRun(const std::string& file, bool recover, Run& run, const PictureReader& readPicture,
                 std::vector<std::string>& notices, const PictureOpening& opening) {
  if (recover) return prepareRecovery(file, run);
  if (Result<> prepared = prepareRun(file, run, readPicture, opening, &notices); !prepared.ok()) return prepared;
  return claimFile(file, run, notices);
}

}  // namespace qor
