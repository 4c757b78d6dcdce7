#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/file_stamp.h"
#include "machine/result.h"

namespace qor::recovery {

// The folder that keeps the recovery journals: $XDG_STATE_HOME/qor/recovery, or
// ~/.local/state/qor/recovery, made as needed with folders of mode 0700, each in a
// folder of this user's or of root and reached through no link of another user's; or
// why there is none of this user's own.
Result<std::string> folder();

// The absolute path of the file that a save of path writes: links followed, its
// folder's real path.
std::string absoluteTarget(const std::string& path);

// The start of the names of a target's journals and of its lock, told by its path.
std::string keyOf(const std::string& target);
// The key a journal's file name (KEY-PID-...) starts with.
std::string keyOfJournal(const std::string& name);

// A run's hold on the file it saves to: an flock on FOLDER/KEY.lock for the run's whole
// life, whatever happens to process ids, and an flock on its journal while there is
// one, so that no other run takes the journal for an ended run's even when the lock
// file is removed. The lock file holds the run's process id and the name of its
// journal. Lock and journal files are opened without following links, and refused
// when they have another name too.
class TargetLock {
 public:
  struct Holder {
    int pid = 0;
    std::string journal;  // the file name of the holder's journal
  };
  // The lock, or a null one when a live run has it (holder then says which); or why the
  // lock file cannot be had, in the system's words.
  static Result<std::unique_ptr<TargetLock>> take(const std::string& folder, const std::string& key,
                                                  const std::string& journal, Holder& holder);
  // The live run that holds the target's lock, if any.
  static std::optional<Holder> heldBy(const std::string& folder, const std::string& key);

  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
  // Removes the lock file, then lets go of it and of the journal.
  ~TargetLock();

  // Makes the lock file again when it is gone or another file has its name.
  void keep();
  // Writes text as the whole journal (as replaceFile does), held from before it has its
  // name; or why not, in the system's words.
  Result<> writeJournal(std::string_view text);
  // Holds the journal that is there already (one being recovered); or why not.
  Result<> holdJournal();
  // Removes the journal and lets go of it; whether there was one to remove.
  bool removeJournal();
  const std::string& journalPath() const { return journal_; }

 private:
  TargetLock(int fd, std::string path, std::string journal) : path_(std::move(path)), journal_(std::move(journal)) {
    hold(fd);
  }
  // Takes fd as the lock file, which file it is seen once: an open file stays the same.
  void hold(int fd);
  // Whether the lock file still has its name.
  bool named() const;
  int fd_ = -1;
  FileStamp held_;
  std::string path_, journal_;
  int journalFd_ = -1;
};

// Whether the journal FOLDER/NAME (or its temporary file, NAME.tmp) belongs to a live
// run: its journal is held, or the lock of its target is and names it.
bool liveJournal(const std::string& folder, const std::string& name);

// Writes text as the whole file at path: a temporary file beside it (mode 0600, made
// anew), synced to the disk and renamed over the old one, the folder synced after; or
// why not, in the system's words, the old file then as it was. With held, the temporary
// file is flocked before it is written and its descriptor left open in held.
Result<> replaceFile(const std::string& path, std::string_view text, int* held = nullptr);

// The journals in the folder (regular files whose names end in ".journal"), sorted by
// name. The temporary files of journals that ended runs left are removed.
std::vector<std::string> journalNames(const std::string& folder);

}  // namespace qor::recovery
