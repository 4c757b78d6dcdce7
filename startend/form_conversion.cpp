/*
 * Converts a sprite file to another form by reading it, checking the target and writing, and turns
 * the first step that fails into a line on err and an exit status.
 */
#include "startend/form_conversion.h"

#include <ostream>

#include "machine/exit_status.h"
#include "machine/file_error.h"
#include "machine/whole_file.h"
#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"
#include "machine/printable_name.h"
#include "startend/open_file.h"

namespace qor {

int convertForm(const std::string& file, const std::string& out, SpriteForm form, std::ostream& err) {
  // The whole sprite is in memory before out is written, so out may name the same file.
  const Result<SpriteReading> reading = readSpriteFile(file);
  if (!reading.ok()) {
    err << "qor: " << refusalOf(file, reading.failure()) << "\n";
    return exit_status::kRefused;
  }
  if (const Result<> allowed = mayOverwrite(out); !allowed.ok()) {
    err << "qor: " << printableName(out) << ": " << allowed.reason() << "\n";
    return exit_status::kRefused;
  }
  try {
    writeWholeFile(out, formText(reading.value().sprite, form));
  } catch (const FileError& error) {
    err << "qor: " << printableName(out) << ": " << error.reason() << "\n";
    return exit_status::kFailed;
  }
  return exit_status::kDone;
}

}  // namespace qor
