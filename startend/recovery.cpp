#include "startend/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

#include "machine/cp866.h"
#include "machine/exit_status.h"
#include "machine/files.h"
#include "machine/number_format.h"
#include "machine/printable_name.h"
#include "spritefile/recovery_journal.h"
#include "startend/dialog.h"
#include "startend/open_file.h"

namespace qor {
namespace {

struct EndedJournal {
  std::string path;
  Result<JournalContent> reading;
  std::time_t written = 0;
  // When the file was saved after the journal's changes, if it was.
  std::optional<std::time_t> fileSaved;
};

std::string dateOf(std::time_t when) {
  const std::tm* local = std::localtime(&when);
  return local ? dateAndMinute(*local) : std::to_string(when);
}

// When the journal's file was saved after the journal's changes: a file where none was,
// or another content than the journal's record says; for a journal that kept no
// record, a file modified after the journal's last write. A file deleted since is no
// newer work.
std::optional<std::time_t> fileSavedAfter(const EndedJournal& journal) {
  if (!journal.reading.ok()) return std::nullopt;
  const JournalContent& r = journal.reading.value();
  const FileRecord now = recordOfFile(r.target);
  if (!now.stamp.exists) return std::nullopt;
  const std::time_t modified = static_cast<std::time_t>(now.stamp.modified / 1000000000);
  if (!r.file) {
    if (modified > journal.written) return modified;
    return std::nullopt;
  }
  const FileRecord& then = *r.file;
  if (!then.stamp.exists || then.stamp.size != now.stamp.size || then.hash != now.hash) return modified;
  return std::nullopt;
}

// The journals of runs that have ended, of one target (key and target given) or all.
std::vector<EndedJournal> endedJournals(const std::string& folder, const std::string& key = "",
                                        const std::string& target = "") {
  std::vector<EndedJournal> ended;
  for (const std::string& name : recovery::journalNames(folder)) {
    if (!key.empty() && recovery::keyOfJournal(name) != key) continue;
    if (recovery::liveJournal(folder, name)) continue;
    EndedJournal journal{folder + "/" + name, readJournalFile(folder + "/" + name), 0, std::nullopt};
    if (!target.empty() && journal.reading.ok() && journal.reading.value().target != target) continue;
    struct stat info {};
    if (::lstat(journal.path.c_str(), &info) == 0) journal.written = info.st_mtime;
    journal.fileSaved = fileSavedAfter(journal);
    ended.push_back(std::move(journal));
  }
  return ended;
}

const EndedJournal* newest(const std::vector<EndedJournal>& journals) {
  const EndedJournal* found = nullptr;
  // On equal times the later one in the list wins. The result points into the vector, which must
  // outlive it, and is null when that is empty.
  for (const EndedJournal& journal : journals)
    if (!found || journal.written >= found->written) found = &journal;
  return found;
}

std::string whenStarted(const EndedJournal& journal) {
  return dateOf(journal.reading.ok() ? static_cast<std::time_t>(journal.reading.value().started) : journal.written);
}

// The journal's line in the lists: "FILE  DATE  W x H", marked when the file was saved
// after it, or "JOURNAL  DATE  cannot be recovered: WHY".
std::string described(const EndedJournal& journal) {
  if (!journal.reading.ok())
    return printableName(journal.path) + "  " + whenStarted(journal) +
           "  cannot be recovered: " + cp866::toUtf8(journal.reading.reason());
  const JournalContent& r = journal.reading.value();
  return printableName(r.target) + "  " + whenStarted(journal) + "  " + std::to_string(r.sprite.width) + " x " +
         std::to_string(r.sprite.height) + (journal.fileSaved ? "  older than the file" : "");
}

// The recovery folder, for reading the journals in it; or why there is none.
Result<std::string> journalFolder() {
  const Result<std::string> folder = recovery::folder();
  if (!folder.ok()) return Failure{"cannot read recovery journals: " + folder.reason()};
  return folder;
}

std::string beingEdited(const std::string& file, int pid) {
  return printableName(file) + " is being edited by another QOR (pid " + std::to_string(pid) + ")";
}

// Takes the lock of the file's target; the refusal when a live run has it.
Result<> takeLock(const std::string& folder, const std::string& target, const std::string& file,
                  const std::string& journalName, Run& run, std::string& notice) {
  recovery::TargetLock::Holder holder;
  Result<std::unique_ptr<recovery::TargetLock>> lock =
      recovery::TargetLock::take(folder, recovery::keyOf(target), journalName, holder);
  if (!lock.ok()) {
    notice = "cannot keep a recovery journal for " + printableName(file) + ": " + lock.reason();
    return {};
  }
  if (!lock.value()) return Failure{beingEdited(file, holder.pid)};
  run.recovery.lock = std::move(lock.value());
  run.recovery.target = target;
  run.recovery.file = recordOfFile(target);
  run.recovery.journal = folder + "/" + journalName;
  return {};
}

// Makes the run edit the ended journal's sprite, to be saved under name (code page
// 866); or the refusal.
Result<> recoverFrom(const std::string& folder, const EndedJournal& journal, const std::string& name, Run& run) {
  if (!journal.reading.ok()) return Failure{refusalOf(journal.path, journal.reading.failure())};
  const JournalContent& r = journal.reading.value();
  const std::string file = cp866::toUtf8(name);
  if (name.empty()) return Failure{printableName(r.target) + ": expected a file name of code page 866 letters"};
  Files files;
  if (!probeOutputFile(files, name))
    return Failure{printableName(file) + ": expected a file that can be written, to save the recovered sprite"};
  std::string notice;
  const std::string journalName = journal.path.substr(folder.size() + 1);
  run.recovery.lock.reset();  // a claim of the same file goes, for this journal's
  if (Result<> locked = takeLock(folder, r.target, file, journalName, run, notice); !locked.ok()) return locked;
  if (!notice.empty()) return Failure{notice};
  if (const Result<> held = run.recovery.lock->holdJournal(); !held.ok())
    return Failure{printableName(journal.path) + ": " + held.reason()};
  run.recovery.claimsFile = true;
  run.recovery.started = r.started;
  run.recovery.onDisk = true;
  run.params.SpriteWidth = r.sprite.width;
  run.params.SpriteHeight = r.sprite.height;
  run.params.XVarName = r.sprite.xName;
  run.params.YVarName = r.sprite.yName;
  run.params.OutputFileName = name;
  run.params.form = r.form;
  run.state.BackgroundColour = r.sprite.background;
  run.startSprite = r.sprite.pixels;
  run.startUnsaved = true;
  if (r.file || journal.fileSaved) run.recovery.file = r.file;
  if (journal.fileSaved) {
    // The first save refuses, telling of the newer file; the next replaces it.
    run.fileSavedAt = dateOf(*journal.fileSaved);
    run.openedFile = FileStamp{};
  } else {
    run.openedFile = files.known();  // the recovered sprite replaces the file as it is now
  }
  return {};
}

}  // namespace

Result<> claimFile(const std::string& file, Run& run, std::vector<std::string>& notices) {
  run.recovery.claimsFile = true;
  const std::string target = recovery::absoluteTarget(file);
  if (run.recovery.lock && run.recovery.target == target) return {};
  run.recovery.lock.reset();
  run.recovery.journal.clear();
  const Result<std::string> found = recovery::folder();
  if (!found.ok()) {
    notices.push_back("cannot keep recovery journals: " + found.reason());
    return {};
  }
  const std::string& folder = found.value();
  const std::string key = recovery::keyOf(target);
  run.recovery.started = static_cast<std::int64_t>(std::time(nullptr));
  // Unique to the run, also among the runs of one process (the page's, the tests').
  static int runsClaimed = 0;
  const std::string name = key + "-" + std::to_string(::getpid()) + "-" + std::to_string(run.recovery.started) + "-" +
                           std::to_string(++runsClaimed) + ".journal";
  std::string notice;
  if (Result<> locked = takeLock(folder, target, file, name, run, notice); !locked.ok()) return locked;
  // Ended runs' changes are told rather than the journal that cannot be kept.
  const std::vector<EndedJournal> ended = endedJournals(folder, key, target);
  if (const EndedJournal* journal = newest(ended))
    notice = printableName(file) + " has unsaved changes from a run that ended unexpectedly (" + whenStarted(*journal) +
             "); qor --recover " + printableName(file) + " opens them, qor --discard " + printableName(file) +
             " drops them";
  if (!notice.empty()) notices.push_back(std::move(notice));
  return {};
}

bool claimInDialog(Machine& machine, const std::string& name, Run& run) {
  std::vector<std::string> notices;
  const Result<> claimed = claimFile(cp866::toUtf8(name), run, notices);
  for (const std::string& notice : notices) machine.reportProblem(notice);
  if (!claimed.ok()) machine.reportProblem(claimed.reason());
  return claimed.ok();
}

std::vector<EndedRecovery> endedRecoveries(const std::string& target) {
  const Result<std::string> folder = recovery::folder();
  std::vector<EndedJournal> journals;
  if (folder.ok()) journals = endedJournals(folder.value(), target.empty() ? "" : recovery::keyOf(target), target);
  std::sort(journals.begin(), journals.end(),
            [](const EndedJournal& a, const EndedJournal& b) { return a.written > b.written; });
  std::vector<EndedRecovery> found;
  for (const EndedJournal& journal : journals)
    found.push_back({journal.reading.ok() ? journal.reading.value().target : "", journal.path, described(journal)});
  return found;
}

int listJournals(std::ostream& out) {
  const std::vector<EndedRecovery> journals = endedRecoveries();
  if (journals.empty()) out << "no unsaved changes to recover\n";
  for (const EndedRecovery& journal : journals) out << journal.line << "\n";
  return exit_status::kDone;
}

Result<> prepareRecovery(const std::string& file, Run& run) {
  const std::string name = cp866::fromUtf8(file);
  if (name.empty() || cp866::toUtf8(name) != file)
    return Failure{printableName(file) + ": expected a file name of code page 866 letters"};
  const Result<std::string> found = journalFolder();
  if (!found.ok()) return found.failure();
  const std::string& folder = found.value();
  const std::string target = recovery::absoluteTarget(file);
  const std::string key = recovery::keyOf(target);
  if (const auto holder = recovery::TargetLock::heldBy(folder, key)) return Failure{beingEdited(file, holder->pid)};
  const std::vector<EndedJournal> journals = endedJournals(folder, key, target);
  const EndedJournal* journal = newest(journals);
  if (!journal) return Failure{printableName(file) + ": no unsaved changes of an ended run to recover"};
  return recoverFrom(folder, *journal, name, run);
}

Result<> recoverJournal(const std::string& path, Run& run) {
  const Result<std::string> found = journalFolder();
  if (!found.ok()) return found.failure();
  const std::string& folder = found.value();
  for (const EndedJournal& journal : endedJournals(folder)) {
    if (journal.path != path) continue;
    const std::string target = journal.reading.ok() ? journal.reading.value().target : "";
    // The file the run was given keeps its name; another is saved under its absolute path.
    const bool given = !run.recovery.target.empty() && target == run.recovery.target;
    return recoverFrom(folder, journal, given ? run.params.OutputFileName : cp866::fromUtf8(target), run);
  }
  return Failure{printableName(path) + ": no unsaved changes of an ended run to recover"};
}

Result<> discardJournal(const std::string& path) {
  const Result<std::string> found = journalFolder();
  if (!found.ok()) return found.failure();
  const std::string& folder = found.value();
  for (const EndedJournal& journal : endedJournals(folder))
    if (journal.path == path) {
      if (::unlink(path.c_str()) != 0) return Failure{printableName(path) + ": " + std::strerror(errno)};
      return {};
    }
  return Failure{printableName(path) + ": no unsaved changes of an ended run to discard"};
}

Result<> discardJournals(const std::string& file) {
  const Result<std::string> found = journalFolder();
  if (!found.ok()) return found.failure();
  const std::string& folder = found.value();
  const std::string target = recovery::absoluteTarget(file);
  const std::vector<EndedJournal> journals = endedJournals(folder, recovery::keyOf(target), target);
  if (journals.empty()) return Failure{printableName(file) + ": no unsaved changes of an ended run to discard"};
  for (const EndedJournal& journal : journals)
    if (::unlink(journal.path.c_str()) != 0) return Failure{printableName(journal.path) + ": " + std::strerror(errno)};
  return {};
}

}  // namespace qor
