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
#include "spritefile/recovery_journal.h"
#include "startend/dialog.h"

namespace qor {
namespace {

struct EndedJournal {
  std::string path;
  JournalReading reading;
  std::time_t written = 0;
};

std::string dateOf(std::time_t when) {
  char text[32];
  const std::tm* local = std::localtime(&when);
  if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local) == 0) return std::to_string(when);
  return text;
}

std::string keyOfName(const std::string& name) { return name.substr(0, name.find('-')); }

// The journals of runs that have ended, of one target (key and target given) or all.
std::vector<EndedJournal> endedJournals(const std::string& folder, const std::string& key = "",
                                        const std::string& target = "") {
  std::vector<EndedJournal> ended;
  for (const std::string& name : recovery::journalNames(folder)) {
    const std::string nameKey = keyOfName(name);
    if (!key.empty() && nameKey != key) continue;
    const auto holder = recovery::TargetLock::heldBy(folder, nameKey);
    if (holder && holder->journal == name) continue;  // a live run's
    EndedJournal journal{folder + "/" + name, readJournalFile(folder + "/" + name)};
    if (!target.empty() && journal.reading.ok() && journal.reading.target != target) continue;
    struct stat info {};
    if (::lstat(journal.path.c_str(), &info) == 0) journal.written = info.st_mtime;
    ended.push_back(std::move(journal));
  }
  return ended;
}

const EndedJournal* newest(const std::vector<EndedJournal>& journals) {
  const EndedJournal* found = nullptr;
  for (const EndedJournal& journal : journals)
    if (!found || journal.written >= found->written) found = &journal;
  return found;
}

std::string whenStarted(const EndedJournal& journal) {
  return dateOf(journal.reading.ok() ? static_cast<std::time_t>(journal.reading.started) : journal.written);
}

std::string beingEdited(const std::string& file, int pid) {
  return file + " is being edited by another QOR (pid " + std::to_string(pid) + ")";
}

// Takes the lock of the file's target; the refusal when a live run has it.
Result<> takeLock(const std::string& folder, const std::string& target, const std::string& file,
                  const std::string& journalName, Run& run, std::string& notice) {
  recovery::TargetLock::Holder holder;
  int error = 0;
  std::shared_ptr<recovery::TargetLock> lock =
      recovery::TargetLock::take(folder, recovery::keyOf(target), journalName, holder, error);
  if (!lock) {
    if (error == 0) return Failure{beingEdited(file, holder.pid)};
    notice = "cannot keep a recovery journal for " + file + ": " + std::strerror(error);
    return {};
  }
  run.recovery.lock = std::move(lock);
  run.recovery.target = target;
  run.recovery.journal = folder + "/" + journalName;
  return {};
}

}  // namespace

Result<> claimFile(const std::string& file, Run& run, std::string& notice) {
  notice.clear();
  run.recovery.claimsFile = true;
  const std::string target = recovery::absoluteTarget(file);
  if (run.recovery.lock && run.recovery.target == target) return {};
  run.recovery.lock.reset();
  run.recovery.journal.clear();
  int error = 0;
  const std::string folder = recovery::folder(error);
  if (folder.empty()) {
    notice = std::string("cannot keep recovery journals: ") + std::strerror(error);
    return {};
  }
  const std::string key = recovery::keyOf(target);
  run.recovery.started = static_cast<std::int64_t>(std::time(nullptr));
  // Unique to the run, also among the runs of one process (the page's, the tests').
  static int runsClaimed = 0;
  const std::string name = key + "-" + std::to_string(::getpid()) + "-" + std::to_string(run.recovery.started) + "-" +
                           std::to_string(++runsClaimed) + ".journal";
  if (Result<> locked = takeLock(folder, target, file, name, run, notice); !locked.ok()) return locked;
  const std::vector<EndedJournal> ended = endedJournals(folder, key, target);
  if (const EndedJournal* journal = newest(ended))
    notice = file + " has unsaved changes from a run that ended unexpectedly (" + whenStarted(*journal) +
             "); qor --recover " + file + " opens them, qor --discard " + file + " drops them";
  return {};
}

bool claimInDialog(Machine& machine, const std::string& name, Run& run) {
  std::string notice;
  const Result<> claimed = claimFile(cp866::toUtf8(name), run, notice);
  if (!notice.empty()) machine.reportProblem(notice);
  if (!claimed.ok()) machine.reportProblem(claimed.reason());
  return claimed.ok();
}

std::vector<EndedRecovery> endedRecoveries() {
  int error = 0;
  const std::string folder = recovery::folder(error);
  std::vector<EndedJournal> journals = folder.empty() ? std::vector<EndedJournal>{} : endedJournals(folder);
  std::sort(journals.begin(), journals.end(), [](const EndedJournal& a, const EndedJournal& b) { return a.written > b.written; });
  std::vector<EndedRecovery> found;
  for (const EndedJournal& journal : journals) found.push_back({journal.reading.ok() ? journal.reading.target : "", journal.path});
  return found;
}

int listJournals(std::ostream& out) {
  int error = 0;
  const std::string folder = recovery::folder(error);
  const std::vector<EndedJournal> journals = folder.empty() ? std::vector<EndedJournal>{} : endedJournals(folder);
  if (journals.empty()) out << "no unsaved changes to recover\n";
  for (const EndedJournal& journal : journals) {
    const JournalReading& r = journal.reading;
    if (r.ok())
      out << r.target << "  " << whenStarted(journal) << "  " << r.sprite.width << " x " << r.sprite.height << "\n";
    else
      out << journal.path << "  " << whenStarted(journal) << "  cannot be recovered: " << r.fault << "\n";
  }
  return exit_status::kDone;
}

Result<> prepareRecovery(const std::string& file, Run& run) {
  const std::string name = cp866::fromUtf8(file);
  if (name.empty() || cp866::toUtf8(name) != file) return Failure{file + ": expected a file name of code page 866 letters"};
  int error = 0;
  const std::string folder = recovery::folder(error);
  if (folder.empty()) return Failure{std::string("cannot read recovery journals: ") + std::strerror(error)};
  const std::string target = recovery::absoluteTarget(file);
  const std::string key = recovery::keyOf(target);
  if (const auto holder = recovery::TargetLock::heldBy(folder, key)) return Failure{beingEdited(file, holder->pid)};
  const std::vector<EndedJournal> journals = endedJournals(folder, key, target);
  const EndedJournal* journal = newest(journals);
  if (!journal) return Failure{file + ": no unsaved changes of an ended run to recover"};
  const JournalReading& r = journal->reading;
  if (!r.ok()) return Failure{journal->path + (r.line > 0 ? ":" + std::to_string(r.line) : "") + ": " + cp866::toUtf8(r.fault)};
  Files files;
  if (!probeOutputFile(files, name)) return Failure{file + ": expected a file that can be written, to save the recovered sprite"};
  std::string notice;
  const std::string journalName = journal->path.substr(folder.size() + 1);
  if (Result<> locked = takeLock(folder, target, file, journalName, run, notice); !locked.ok()) return locked;
  if (!notice.empty()) return Failure{notice};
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
  run.openedFile = files.known();  // the recovered sprite replaces the file as it is now
  return {};
}

Result<> discardJournals(const std::string& file) {
  int error = 0;
  const std::string folder = recovery::folder(error);
  if (folder.empty()) return Failure{std::string("cannot read recovery journals: ") + std::strerror(error)};
  const std::string target = recovery::absoluteTarget(file);
  const std::vector<EndedJournal> journals = endedJournals(folder, recovery::keyOf(target), target);
  if (journals.empty()) return Failure{file + ": no unsaved changes of an ended run to discard"};
  for (const EndedJournal& journal : journals)
    if (::unlink(journal.path.c_str()) != 0) return Failure{journal.path + ": " + std::strerror(errno)};
  return {};
}

}  // namespace qor
