#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::recovery {

// The folder that keeps the recovery journals: $XDG_STATE_HOME/qor/recovery, or
// ~/.local/state/qor/recovery, made as needed with folders of mode 0700. "" with error
// set (the errno) when there is none of this user's own.
std::string folder(int& error);

// The absolute path of the file that a save of path writes: links followed, its
// folder's real path.
std::string absoluteTarget(const std::string& path);

// The start of the names of a target's journals and of its lock, told by its path.
std::string keyOf(const std::string& target);

// A run's hold on the file it saves to: an flock on FOLDER/KEY.lock for the run's whole
// life, whatever happens to process ids. The lock file holds the run's process id and
// the name of its journal.
class TargetLock {
 public:
  struct Holder {
    int pid = 0;
    std::string journal;  // the file name of the holder's journal
  };
  // The lock; nothing when a live run has it (holder then says which) or when the lock
  // file cannot be had (error then holds the errno).
  static std::unique_ptr<TargetLock> take(const std::string& folder, const std::string& key,
                                          const std::string& journal, Holder& holder, int& error);
  // The live run that holds the target's lock, if any.
  static std::optional<Holder> heldBy(const std::string& folder, const std::string& key);

  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
  // Removes the lock file, then lets go of it.
  ~TargetLock();

 private:
  TargetLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

// Writes text as the whole file at path: a temporary file beside it (mode 0600),
// synced to the disk and renamed over the old one, the folder synced after. 0, or the
// errno of a failure, the old file then as it was.
int replaceFile(const std::string& path, std::string_view text);

// The journals in the folder (their names end in ".journal"), sorted by name.
std::vector<std::string> journalNames(const std::string& folder);

}  // namespace qor::recovery
