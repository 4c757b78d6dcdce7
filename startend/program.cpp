/*
 * Runs a session from start to exit status: an offer of recovery, then the dialog or a ready
 * sprite, then the editor and the closing screen. A ProgramEnd thrown on the way carries the
 * status out, while a FileError is first reported through the machine.
 */
#include "startend/program.h"

#include "editor/command_loop.h"
#include "machine/exit_status.h"
#include "machine/program_end.h"
#include "startend/closing_screen.h"
#include "startend/dialog.h"
#include "startend/keys_help.h"
#include "startend/recovery.h"
#include "startend/recovery_screen.h"

namespace qor {

namespace {

Task<void> program(Machine& machine, Run& run) {
  if (run.offersRecovery) co_await offerRecovery(machine, run);
  // Tested after the offer, since a recovered sprite fills startSprite and so skips the dialog.
  if (run.startSprite.empty() && run.recovery.claimsFile) {
    co_await runDialog(
        machine, run.params, run.language, [&](const std::string& name) { return claimInDialog(machine, name, run); },
        run.offersFileName);
  } else if (run.startSprite.empty()) {
    co_await runDialog(machine, run.params, run.language, nullptr, run.offersFileName);
  } else {
    machine.screen.setMode(kMode320);
    machine.files.know(run.params.OutputFileName, run.openedFile);
  }
  co_await DrawEditorScreen(machine, run);
  co_await showClosingScreen(machine);
}

}  // namespace

Task<int> runProgram(Machine& machine, Run& run) {
  machine.setHelp(drawKeysHelp);
  std::string error;
  try {
    co_await program(machine, run);
  } catch (const ProgramEnd& end) {
    co_return end.status;
  } catch (const FileError& failure) {
    // A catch handler cannot contain co_await, so the message is kept for the report below.
    error = failure.what();
  }
  // Only a FileError comes here: the closing screen ends every other run.
  try {
    co_await machine.errorReport(error, "the editor");
  } catch (const ProgramEnd& end) {
    co_return end.status;
  }
  co_return exit_status::kFailed;
}

}  // namespace qor
