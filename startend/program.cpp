/*
 * Runs one session from the dialog or an opened sprite to the closing screen, and turns the
 * ProgramEnd exception that ends it into the exit status.
 */
#include "startend/program.h"

#include "editor/screen_layout.h"
#include "machine/program_end.h"
#include "startend/closing_screen.h"
#include "startend/dialog.h"
#include "startend/keys_help.h"
#include "startend/recovery.h"

namespace qor {

int runProgram(Machine& machine, Run& run) {
  machine.setHelp(drawKeysHelp);
  try {
    if (run.StartSprite.empty() && run.recovery.claimsFile) {
      runDialog(machine, run.params, [&](const std::string& name) { return claimInDialog(machine, name, run); });
    } else if (run.StartSprite.empty()) {
      runDialog(machine, run.params);
    } else {
      machine.screen.setMode(kMode320);
      machine.files.know(run.params.OutputFileName, run.OpenedFile);
    }
    DrawEditorScreen(machine, run);
    showClosingScreen(machine);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const FileError& error) {
    // A handler's own exceptions do not reach the handlers beside it, so a ProgramEnd thrown
    // during the report needs this try of its own.
    try {
      machine.errorReport(error.what(), "the editor");
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
}

}  // namespace qor
