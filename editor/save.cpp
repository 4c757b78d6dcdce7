/*
 * Turns the picture in the Preview into program lines, writes them to the output file and shows
 * the outcome on the screen. saveSprite puts up a label, calls writeSprite, then waits for the
 * machine to keep the file. A FileError from either step meets the same handler, and both outcomes
 * end with the title redrawn and the text colour put back.
 */
#include "editor/save.h"

#include "editor/preview.h"
#include "editor/screen_layout.h"
#include "editor/window_title.h"
#include "machine/cp866.h"
#include "machine/printable_name.h"
#include "spritefile/form_export.h"
#include "spritefile/sprite_reader.h"

namespace qor {
namespace {

void showLabel(Screen& screen, const char* text, int colour) {
  locate(screen, layout::kSaveLabel);
  screen.setTextColour(colour);
  screen.print(text, true);
}

void writeSprite(Editor& editor) {
  Files& files = editor.machine.files;
  // A refusal becomes a FileError before the file is opened, so saveSprite handles it like a
  // failed write.
  if (editor.params.sparesOtherFiles)
    if (const Result<> allowed = mayOverwrite(cp866::toUtf8(editor.params.OutputFileName)); !allowed.ok())
      throw FileError(allowed.reason());
  // The lines are complete before openOutput, so an exception while forming them leaves the file
  // untouched.
  const std::vector<std::string> lines =
      formLines(previewSprite(editor.screen, editor.params, editor.state.BackgroundColour), editor.params.form);
  files.openOutput(editor.params.OutputFileName, OpenFor::ReplaceWhole);
  for (const std::string& line : lines) files.print(line, true);
  files.closeAll();
}

}  // namespace

Task<Next> saveSprite(Editor& editor) {
  Screen& screen = editor.screen;
  const int colour = screen.textColour();
  showLabel(screen, "SAVING", colour);
  // The label is on the window before the file work, which slow storage can make long.
  editor.machine.show();
  try {
    writeSprite(editor);
    const Result<> kept = co_await editor.machine.keep(editor.machine.files.knownPath());
    // Thrown so that a file written but not kept never reaches markSaved.
    if (!kept.ok()) throw FileError("Device I/O error", kept.reason());
    // Printing the same word in colour 0 wipes the label.
    showLabel(screen, "SAVING", 0);
    editor.saveFailure.clear();
    editor.history.markSaved();
    editor.machine.filesChanged();
  } catch (const FileError& error) {
    showLabel(screen, "FAILED", layout::kMarkColour);
    editor.saveFailure = error.reason();
    // The file is now known as the other program left it, so the next save replaces it.
    if (error.kind() == FileError::Kind::ChangedByAnother) {
      const std::string_view name = editor.params.OutputFileName;
      // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name stays;
      // "art/ship.bas" gives "ship.bas".
      const std::string shortName = cp866::toUtf8(name.substr(name.find_last_of('/') + 1));
      editor.saveFailure =
          editor.fileSavedAt.empty()
              ? shortName + " was changed by another program; s again replaces it"
              : shortName + " was saved after these changes (" + editor.fileSavedAt + "); s again replaces it";
      editor.fileSavedAt.clear();
    }
    editor.machine.reportProblem("cannot save " + printableName(cp866::toUtf8(editor.params.OutputFileName)) + ": " +
                                 error.reason());
  }
  showWindowTitle(editor);
  screen.setTextColour(colour);
  co_return Next::Top;
}

}  // namespace qor
