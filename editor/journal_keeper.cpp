/*
 * Keeps a file copy of unsaved work in step with the screen. look() compares the history's version
 * and unsaved flag with those it last saw: a change marks the journal behind and schedules a
 * delayed write, and a return to nothing unsaved drops both write and file. The hook before the
 * run's end writes only when the journal is behind, the one before a rewrite in place regardless.
 */
#include "editor/journal_keeper.h"

#include "editor/preview.h"
#include "machine/fnv_hash.h"
#include "machine/printable_name.h"
#include "spritefile/form_export.h"
#include "spritefile/recovery_journal.h"

namespace qor {

JournalKeeper::JournalKeeper(Editor& editor, RecoveryPlace& place)
    : editor_(editor),
      place_(place),
      seenVersion_(editor.history.version()),
      seenUnsaved_(editor.history.unsavedChanges()) {
  if (place_.journal.empty()) return;
  editor_.machine.setBeforeEnd([this] { bringUpToDate(); });
  // A rewrite in place can be cut short: the version being saved is kept first.
  editor_.machine.files.beforeRewriteInPlace = [this] { write(); };
}

// Both hooks and the due work hold this, so they are taken back before the object goes.
JournalKeeper::~JournalKeeper() {
  if (place_.journal.empty()) return;
  editor_.machine.setBeforeEnd(nullptr);
  editor_.machine.files.beforeRewriteInPlace = nullptr;
  editor_.machine.cancelDueWork();
}

void JournalKeeper::look() {
  if (place_.journal.empty()) return;
  if (editor_.machine.filesMayHaveChanged()) place_.lock->keep();
  const SpriteHistory& history = editor_.history;
  const bool unsaved = history.unsavedChanges();
  if (history.version() != seenVersion_ || unsaved != seenUnsaved_) {
    if (seenUnsaved_ && !unsaved) noteSavedFile();
    seenVersion_ = history.version();
    seenUnsaved_ = unsaved;
    if (unsaved) {
      behind_ = true;
      Machine& machine = editor_.machine;
      // Work already due is not pushed back: with changes at 1000 and 1300 ms, one write at 1500
      // ms holds both.
      if (!machine.workIsDue()) machine.runAt(machine.milliseconds() + kDelayMs, [this] { bringUpToDate(); });
    }
  }
  // onDisk alone is enough, so a recovered journal that this run never wrote goes too.
  if (!unsaved && (behind_ || place_.onDisk)) remove();
}

void JournalKeeper::bringUpToDate() {
  if (!behind_) return;
  write();
}

void JournalKeeper::leave() {
  if (!place_.journal.empty()) remove();
}

// Takes the file's present record only if its hash equals that of the Sprite's text in the save
// form.
void JournalKeeper::noteSavedFile() {
  const FileRecord now = recordOfFile(place_.target);
  const Sprite sprite = previewSprite(editor_.screen, editor_.params, editor_.state.BackgroundColour);
  // Undoing back to the saved Sprite is no save: the file then stays as it was known.
  if (now.stamp.exists && now.hash == fnv1a(formText(sprite, editor_.params.form))) place_.file = now;
}

void JournalKeeper::write() {
  // Cleared before the attempt, so bringUpToDate does not retry a failed write until another
  // change marks it.
  behind_ = false;
  const Sprite sprite = previewSprite(editor_.screen, editor_.params, editor_.state.BackgroundColour);
  const std::string text = journalText({place_.target, place_.started, place_.file, sprite, editor_.params.form});
  if (const Result<> written = place_.lock->writeJournal(text); !written.ok()) {
    if (!warned_)
      editor_.machine.reportProblem("cannot keep the recovery journal " + printableName(place_.journal) + ": " +
                                    written.reason());
    warned_ = true;
    return;
  }
  place_.onDisk = true;
  editor_.machine.filesChanged();
}

void JournalKeeper::remove() {
  behind_ = false;
  editor_.machine.cancelDueWork();
  if (place_.onDisk && place_.lock->removeJournal()) editor_.machine.filesChanged();
  place_.onDisk = false;
}

}  // namespace qor
