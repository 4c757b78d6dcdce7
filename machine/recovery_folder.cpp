/*
 * Keeps recovery journals in a folder of the user's own and tells which of them belong to a run
 * still going. The path of the edited file is hashed to a key, which names both the lock file and
 * the journals of that file. A live run is known by its flock, not by its process id, so a run
 * that dies lets go by itself. A run gets the folder, takes the key's TargetLock there and then
 * writes or takes over its journal under a second flock; either lock still shows the run when the
 * other's file is removed.
 */
#include "machine/recovery_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/fnv_hash.h"
#include "machine/number_format.h"
#include "machine/printable_name.h"
#include "machine/save_way.h"
#include "machine/whole_file.h"

namespace qor::recovery {
namespace {

bool ownOrRoots(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

// The failure that errno tells of, in the system's words.
Failure systemFailure(int error = errno) { return Failure{std::strerror(error)}; }

// Makes every missing folder of path (absolute), each of mode 0700, only in folders of
// this user's or of root, and through no link of another user's; or says what stops it.
Result<> makeFolders(const std::string& path) {
  std::string at;
  for (size_t from = 1; from <= path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    // An empty part, from a doubled or trailing slash, is stepped over: in "/a//b" the folders
    // looked at are "/a" and "/a//b".
    if (slash == from) {
      ++from;
      continue;
    }
    const std::string next = path.substr(0, slash);
    struct stat info {};
    if (::lstat(next.c_str(), &info) != 0) {
      if (errno != ENOENT) return systemFailure();
      struct stat parent {};
      // at is the last folder passed, empty for the root. stat follows a link there, so the owner
      // checked is that of the folder the new one will really be made in.
      if (::stat(at.empty() ? "/" : at.c_str(), &parent) != 0) return systemFailure();
      if (!ownOrRoots(parent)) return Failure{printableName(at) + " belongs to another user"};
      // EEXIST means another process made it meanwhile; the next round then examines it like any
      // folder found, link check included.
      if (::mkdir(next.c_str(), 0700) != 0 && errno != EEXIST) return systemFailure();
      continue;  // looked at again, as made
    }
    if (S_ISLNK(info.st_mode) && !ownOrRoots(info))
      return Failure{printableName(next) + " is a link of another user's"};
    at = next;
    from = slash + 1;
  }
  return {};
}

// The newline marks the text as complete: readHolder takes the journal's name only when it finds
// one. "4711 k-4711-1.journal" and a newline read back as pid 4711 and that name.
std::string holderText(int pid, const std::string& journal) { return std::to_string(pid) + " " + journal + "\n"; }

TargetLock::Holder readHolder(int fd) {
  char buffer[512];
  const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
  TargetLock::Holder holder;
  if (got <= 0) return holder;
  const std::string text(buffer, static_cast<size_t>(got));
  const size_t blank = text.find(' '), end = text.find('\n');
  holder.pid = std::atoi(text.c_str());
  if (blank != std::string::npos && end != std::string::npos && end > blank)
    holder.journal = text.substr(blank + 1, end - blank - 1);
  return holder;
}

}  // namespace

Result<std::string> folder() {
  std::string base;
  // A relative XDG_STATE_HOME counts as unset, and HOME is tried next.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    base = state;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    base = std::string(home) + "/.local/state";
  else
    return Failure{"no HOME or XDG_STATE_HOME"};
  const std::string path = base + "/qor/recovery";
  if (Result<> made = makeFolders(path); !made.ok()) return made.failure();
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return systemFailure();
  // lstat does not follow a link, so a link in place of the last folder is refused here even when
  // it is this user's own, which makeFolders lets pass.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return Failure{printableName(path) + " belongs to another user"};
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return systemFailure();
  return path;
}

std::string absoluteTarget(const std::string& path) {
  const std::string target = chooseSaveWay(path).target;
  const std::string& named = target.empty() ? path : target;
  const size_t slash = named.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : named.substr(0, slash);
  const std::string base = slash == std::string::npos ? named : named.substr(slash + 1);
  char real[PATH_MAX];
  // Only the folder is resolved, so the file itself need not exist yet: "a.txt" run in /home/u
  // gives "/home/u/a.txt". For the root the resolved text is dropped, or the result would start
  // with two slashes.
  if (::realpath(folder.c_str(), real)) return (std::string(real) == "/" ? "" : std::string(real)) + "/" + base;
  if (!named.empty() && named[0] == '/') return named;
  char here[PATH_MAX];
  return std::string(::getcwd(here, sizeof here) ? here : "") + "/" + named;
}

// Sixteen hexadecimal digits hold no dash, so the first dash in a journal's name ends its key.
std::string keyOf(const std::string& target) { return hexDigits(fnv1a(target), 16); }

namespace {

// The lock file at path opened, made when missing: a regular file of this user's with
// no other name, never through a link; -1 with errno set otherwise. A file that is none
// such is taken away from the name (the file itself left as it is) and made anew.
int openLockFile(const std::string& path) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    // O_NONBLOCK keeps the open from waiting on a special file; the checks below then turn such a
    // file down.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      ::close(fd);
      return -1;
    }
    if (S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid()) return fd;
    ::close(fd);
    if (::unlink(path.c_str()) != 0) return -1;
  }
  // The last unlink succeeded and left no errno of its own, so one is set for the caller's
  // message.
  errno = EMLINK;
  return -1;
}

// An flock belongs to the open file, not to its name, so a lock is worth something only while the
// name still leads to that file.
bool sameFile(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool writeHolder(int fd, const std::string& journal) {
  const std::string text = holderText(static_cast<int>(::getpid()), journal);
  // Cut to nothing first, so that a shorter text leaves no tail of a longer one.
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// Whether another open file of the system holds an flock on the file at path.
bool heldByAnother(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared try fails only against an exclusive lock, and closing fd drops it again. A lock this
  // same process holds through another descriptor counts as well, which is why take() excepts its
  // own journal.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

constexpr std::string_view kJournalEnd = ".journal", kTemporaryEnd = ".tmp";

bool endsWith(std::string_view text, std::string_view end) {
  // The text must be longer than the ending: a file named just ".journal" is no journal.
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// The process id in a journal's name (KEY-PID-...), or 0.
int pidOfName(const std::string& name) {
  const size_t dash = name.find('-');
  return dash == std::string::npos ? 0 : std::atoi(name.c_str() + dash + 1);
}

// A held journal of the key's other than the one named, as a holder; nothing if none.
std::optional<TargetLock::Holder> heldJournal(const std::string& folder, const std::string& key,
                                              const std::string& except) {
  for (const std::string& name : journalNames(folder))
    if (name != except && keyOfJournal(name) == key && heldByAnother(folder + "/" + name))
      return TargetLock::Holder{pidOfName(name), name};
  return std::nullopt;
}

}  // namespace

std::string keyOfJournal(const std::string& name) { return name.substr(0, name.find('-')); }

// Three outcomes: a lock; a null pointer in a successful result, when another run has the target
// and holder says which; or a failure of the system. The folder must exist.
Result<std::unique_ptr<TargetLock>> TargetLock::take(const std::string& folder, const std::string& key,
                                                     const std::string& journal, Holder& holder) {
  const std::string path = folder + "/" + key + ".lock";
  // A run that lets go removes the file first: a lock taken on a removed file is taken
  // again on the file now there.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = openLockFile(path);
    if (fd < 0) return systemFailure();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Kept before readHolder and close, which may change errno.
      const int error = errno;
      if (error == EWOULDBLOCK) holder = readHolder(fd);
      ::close(fd);
      if (error != EWOULDBLOCK) return systemFailure(error);
      return std::unique_ptr<TargetLock>();
    }
    // Between the open and the flock the former holder may have removed the file. Going on with it
    // would let a second run lock the new file at the same name.
    if (!sameFile(fd, path)) {
      ::close(fd);
      continue;
    }
    // A live run whose lock file was removed still holds its journal.
    if (const std::optional<Holder> live = heldJournal(folder, key, journal)) {
      holder = *live;
      ::close(fd);
      return std::unique_ptr<TargetLock>();
    }
    if (!writeHolder(fd, journal)) {
      const int error = errno;
      ::close(fd);
      return systemFailure(error);
    }
    return std::unique_ptr<TargetLock>(new TargetLock(fd, path, folder + "/" + journal));
  }
  return systemFailure(EAGAIN);
}

std::optional<TargetLock::Holder> TargetLock::heldBy(const std::string& folder, const std::string& key) {
  // Opened without O_CREAT, so that asking leaves no lock file behind.
  const int fd = ::open((folder + "/" + key + ".lock").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  std::optional<Holder> holder;
  if (fd >= 0) {
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) holder = readHolder(fd);
    ::close(fd);
  }
  return holder ? holder : heldJournal(folder, key, "");
}

void TargetLock::hold(int fd) {
  fd_ = fd;
  struct stat info;
  held_ = ::fstat(fd, &info) == 0 ? stampOf(info) : FileStamp{};
}

// lstat looks at the name itself, so a link put there does not pass for the held file.
bool TargetLock::named() const {
  struct stat info;
  return held_.exists && ::lstat(path_.c_str(), &info) == 0 && stampOf(info).sameFile(held_);
}

// The name goes while the lock is still held. Closed first, the file could be locked by another
// run, whose name would then be removed. The journal stays on disk; removeJournal is what takes it
// away.
TargetLock::~TargetLock() {
  if (named()) ::unlink(path_.c_str());
  ::close(fd_);
  if (journalFd_ >= 0) ::close(journalFd_);
}

void TargetLock::keep() {
  // In every pass of the editor: one look at the name.
  if (named()) return;
  // A new file, held before it takes the name; a lock file that a run holds (one that
  // came meanwhile) is left to it.
  const std::string fresh = path_ + ".new";
  ::unlink(fresh.c_str());
  const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const size_t slash = journal_.rfind('/');
  // Locked and filled in before the rename, so no other run finds the name unlocked or without a
  // holder. On a failure the old lock stays in place, and the next call tries again.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeHolder(fd, journal_.substr(slash + 1)) || heldByAnother(path_) ||
      ::rename(fresh.c_str(), path_.c_str()) != 0) {
    ::unlink(fresh.c_str());
    ::close(fd);
    return;
  }
  ::close(fd_);
  hold(fd);
}

Result<> TargetLock::writeJournal(std::string_view text) {
  int held = -1;
  if (Result<> replaced = replaceFile(journal_, text, &held); !replaced.ok()) return replaced;
  // The old journal is let go only once the new one, already locked, has its name; when
  // replaceFile fails, the old descriptor is kept.
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = held;
  return {};
}

// Takes over a journal already on disk without changing it. A journal held through journalFd_
// cannot be taken again: the second open file conflicts with the first.
Result<> TargetLock::holdJournal() {
  const int fd = ::open(journal_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemFailure();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return systemFailure(error);
  }
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = fd;
  return {};
}

bool TargetLock::removeJournal() {
  const bool removed = ::unlink(journal_.c_str()) == 0;
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = -1;
  return removed;
}

bool liveJournal(const std::string& folder, const std::string& name) {
  // A temporary is judged by the journal it would become: "k-4711-1.journal.tmp" by
  // "k-4711-1.journal".
  const std::string journal = endsWith(name, kTemporaryEnd) ? name.substr(0, name.size() - kTemporaryEnd.size()) : name;
  if (heldByAnother(folder + "/" + journal)) return true;
  const std::string path = folder + "/" + keyOfJournal(journal) + ".lock";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A held lock alone is not enough, since the run may be keeping another journal of the same key;
  // the holder text must name this one.
  const bool live = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK && readHolder(fd).journal == journal;
  ::close(fd);
  return live;
}

Result<> replaceFile(const std::string& path, std::string_view text, int* held) {
  const std::string temporary = path + ".tmp";
  // Made anew, so that no other name of an old one is written through.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return systemFailure();
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return systemFailure();
  // Locked before the rename, so the journal is never seen under its name without its lock.
  int error = held && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
  if (error == 0) error = writeAll(fd, text);
  // The text must reach the disk before the rename; otherwise a crash could leave the name on an
  // incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (!held && ::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    if (held) ::close(fd);
    return systemFailure(error);
  }
  if (held) *held = fd;
  const size_t slash = path.rfind('/');
  const int folder =
      ::open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the folder makes the rename itself last. A failure here is passed over, as the new
  // file is already in place.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

std::vector<std::string> journalNames(const std::string& folder) {
  std::vector<std::string> names, strays;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (endsWith(name, kJournalEnd))
      names.push_back(name);
    else if (endsWith(name, std::string(kJournalEnd) + std::string(kTemporaryEnd)))
      strays.push_back(name);
  }
  ::closedir(dir);
  // Temporaries left by runs that ended in the middle of a write are cleared away; one whose run
  // is live may be just before its rename and stays.
  for (const std::string& name : strays)
    if (!liveJournal(folder, name)) ::unlink((folder + "/" + name).c_str());
  // readdir gives no fixed order; sorted, the journals of one key stand together.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qor::recovery
