/*
 * Composes the title from the file name, the unsaved mark and the last save's failure, and hands
 * it to the machine along with the unsaved state.
 */
#include "editor/window_title.h"

#include <string_view>

#include "machine/cp866.h"

namespace qor {

std::string windowTitle(const TitleFacts& facts) {
  std::string title = "QOR";
  if (!facts.fileName.empty()) {
    const std::string_view name = facts.fileName;
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    title += " - " + cp866::toUtf8(name.substr(name.find_last_of('/') + 1));
  }
  if (facts.unsavedChanges) title += " *";
  if (!facts.saveFailure.empty()) title += " - not saved: " + facts.saveFailure;
  return title;
}

void showWindowTitle(Editor& editor) {
  editor.machine.setUnsavedWork(editor.history.unsavedChanges());
  editor.machine.setTitle(
      windowTitle({editor.params.OutputFileName, editor.history.unsavedChanges(), editor.saveFailure}));
}

}  // namespace qor
