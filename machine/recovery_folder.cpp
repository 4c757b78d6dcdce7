/*
 * Finds the user's recovery folder, replaces files in one step and settles which run may save to a
 * target. The target's absolute path is hashed to a key, and the key names a lock file in the
 * folder. The flock on that file decides whether a live run holds the target; the file's mere
 * presence does not, and its text only tells who the holder is. Errors travel as errno values,
 * through a return value or an error parameter.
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

#include "machine/save_way.h"

namespace qor::recovery {
namespace {

// Makes the folder (mode 0700) when it is missing; 0 or the errno.
int makeFolder(const std::string& path) {
  // EEXIST is also the answer when something other than a folder has the name; folder() checks the
  // last component itself afterwards.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  return errno;
}

// Makes every missing folder of path, each of mode 0700.
int makeFolders(const std::string& path) {
  // The search starts at 1 to skip the leading slash, which would give an empty name. "/home/u/x"
  // makes "/home", "/home/u", then the whole path.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (const int error = makeFolder(path.substr(0, slash))) return error;
  return makeFolder(path);
}

std::string holderText(int pid, const std::string& journal) { return std::to_string(pid) + " " + journal + "\n"; }

// Parses the text of holderText: "4711 ab.journal" and a newline give pid 4711 and journal
// "ab.journal". Without the newline the journal stays empty.
TargetLock::Holder readHolder(int fd) {
  char buffer[512];
  const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
  TargetLock::Holder holder;
  // A holder that has its lock but has not written its text yet reads as pid 0 with no journal.
  if (got <= 0) return holder;
  const std::string text(buffer, static_cast<size_t>(got));
  const size_t blank = text.find(' '), end = text.find('\n');
  holder.pid = std::atoi(text.c_str());
  if (blank != std::string::npos && end != std::string::npos && end > blank)
    holder.journal = text.substr(blank + 1, end - blank - 1);
  return holder;
}

}  // namespace

std::string folder(int& error) {
  std::string base;
  // A relative value is passed over, as is an unset one, and HOME is tried next.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    error = ENOENT;
    return "";
  }
  const std::string path = base + "/qor/recovery";
  if ((error = makeFolders(path)) != 0) return "";
  struct stat info {};
  // lstat does not follow a link in the last place, so a link to a folder fails the test below
  // with EPERM.
  if (::lstat(path.c_str(), &info) != 0) return error = errno, "";
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return error = EPERM, "";
  // A folder that was there before kept its own mode, so access for group and others is taken away
  // here.
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return error = errno, "";
  return path;
}

std::string absoluteTarget(const std::string& path) {
  const std::string target = chooseSaveWay(path).target;
  const std::string& named = target.empty() ? path : target;
  const size_t slash = named.rfind('/');
  // "/a.txt" splits into "/" and "a.txt", and plain "a.txt" into "." and "a.txt".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : named.substr(0, slash);
  const std::string base = slash == std::string::npos ? named : named.substr(slash + 1);
  char real[PATH_MAX];
  // Only the folder is resolved, so the file need not exist yet. The root becomes "" to give
  // "/a.txt" rather than "//a.txt".
  if (::realpath(folder.c_str(), real)) return (std::string(real) == "/" ? "" : std::string(real)) + "/" + base;
  if (!named.empty() && named[0] == '/') return named;
  char here[PATH_MAX];
  return std::string(::getcwd(here, sizeof here) ? here : "") + "/" + named;
}

std::string keyOf(const std::string& target) {
  // FNV-1a: the same name in every build, as the folder outlives the program.
  std::uint64_t hash = 14695981039346656037ull;
  // The bytes are unsigned so that those above 0x7f are not sign-extended before the exclusive or.
  for (const unsigned char ch : target) hash = (hash ^ ch) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::unique_ptr<TargetLock> TargetLock::take(const std::string& folder, const std::string& key,
                                             const std::string& journal, Holder& holder, int& error) {
  const std::string path = folder + "/" + key + ".lock";
  error = 0;
  // A run that lets go removes the file first: a lock taken on a removed file is taken
  // again on the file now there.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return error = errno, nullptr;
    // When another run has the lock, error stays 0 and holder is filled; that is how the caller
    // tells this from a failure.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) holder = readHolder(fd);
      else error = errno;
      ::close(fd);
      return nullptr;
    }
    struct stat held {}, named {};
    // The file may have been removed between open and flock. The lock would then be on a file
    // without a name, and another run could create and lock a new one, so both would believe they
    // hold the target.
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      const std::string text = holderText(static_cast<int>(::getpid()), journal);
      // Truncating first keeps the tail of a longer old text from following a shorter new one.
      if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        error = errno;
        ::close(fd);
        return nullptr;
      }
      return std::unique_ptr<TargetLock>(new TargetLock(fd, path));
    }
    ::close(fd);
  }
  error = EAGAIN;
  return nullptr;
}

std::optional<TargetLock::Holder> TargetLock::heldBy(const std::string& folder, const std::string& key) {
  const int fd = ::open((folder + "/" + key + ".lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<Holder> holder;
  // A shared lock is refused only while a run holds the exclusive one; if it is granted, closing
  // the descriptor drops it.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) holder = readHolder(fd);
  ::close(fd);
  return holder;
}

// In the reverse order another run could lock the file between the two calls and then have it
// removed from under it.
TargetLock::~TargetLock() {
  ::unlink(path_.c_str());
  ::close(fd_);
}

int replaceFile(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = 0;
  for (size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of no bytes counts as a full disk, as the loop would otherwise never advance.
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    else done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  const size_t slash = path.rfind('/');
  // The rename has already happened, so a failure to sync the folder is not reported.
  const int folder = ::open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return 0;
}

std::vector<std::string> journalNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  constexpr std::string_view kEnd = ".journal";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The strict comparison leaves out a file named just ".journal".
    if (name.size() > kEnd.size() && name.substr(name.size() - kEnd.size()) == kEnd) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qor::recovery
