#include "startend/program.h"

#include "editor/screen_layout.h"
#include "platform/program_end.h"
#include "startend/dialog.h"

namespace qor {

int runProgram(Machine& machine, Run& run) {
  try {
    if (run.StartSprite.empty())
      runDialog(machine, run.params);
    else
      machine.screen.setMode(kMode320);
    DrawEditorScreen(machine, run);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const FileError& error) {
    try {
      machine.errorReport(error.what(), "the editor");
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
}

}  // namespace qor
