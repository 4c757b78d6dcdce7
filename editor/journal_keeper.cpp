#include "editor/journal_keeper.h"

#include <unistd.h>

#include <cstring>

#include "editor/preview.h"
#include "spritefile/form_export.h"
#include "spritefile/recovery_journal.h"

namespace qor {

JournalKeeper::JournalKeeper(Editor& editor, RecoveryPlace& place)
    : editor_(editor), place_(place), seenVersion_(editor.history.version()),
      seenUnsaved_(editor.history.unsavedChanges()) {
  if (place_.journal.empty()) return;
  editor_.machine.setBeforeEnd([this] { bringUpToDate(); });
  // A rewrite in place can be cut short: the version being saved is kept first.
  editor_.machine.files.beforeRewriteInPlace = [this] { write(); };
}

JournalKeeper::~JournalKeeper() {
  if (place_.journal.empty()) return;
  editor_.machine.setBeforeEnd(nullptr);
  editor_.machine.files.beforeRewriteInPlace = nullptr;
  editor_.machine.cancelDueWork();
}

void JournalKeeper::look() {
  if (place_.journal.empty()) return;
  const SpriteHistory& history = editor_.history;
  const bool unsaved = history.unsavedChanges();
  if (history.version() != seenVersion_ || unsaved != seenUnsaved_) {
    seenVersion_ = history.version();
    seenUnsaved_ = unsaved;
    if (unsaved) {
      behind_ = true;
      Machine& machine = editor_.machine;
      if (!machine.workIsDue()) machine.runAt(machine.milliseconds() + kDelayMs, [this] { bringUpToDate(); });
    }
  }
  if (!unsaved && (behind_ || place_.onDisk)) remove();
}

void JournalKeeper::bringUpToDate() {
  if (!behind_) return;
  write();
}

void JournalKeeper::leave() {
  if (!place_.journal.empty()) remove();
}

void JournalKeeper::write() {
  behind_ = false;
  const Sprite sprite = previewSprite(editor_.screen, editor_.params, editor_.state.BackgroundColour);
  const std::string text = journalText(place_.target, place_.started, formText(sprite, editor_.params.form));
  if (const int error = recovery::replaceFile(place_.journal, text)) {
    if (!warned_) editor_.machine.reportProblem("cannot keep the recovery journal " + place_.journal + ": " + std::strerror(error));
    warned_ = true;
    return;
  }
  place_.onDisk = true;
  editor_.machine.filesChanged();
}

void JournalKeeper::remove() {
  behind_ = false;
  editor_.machine.cancelDueWork();
  if (place_.onDisk && ::unlink(place_.journal.c_str()) == 0) editor_.machine.filesChanged();
  place_.onDisk = false;
}

}  // namespace qor
