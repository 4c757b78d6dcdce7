// What a save does to the file it writes: devices and FIFOs are written, never
// replaced; a file keeps its links, owner, group and extended attributes; names that
// the file system takes are saved; a disk too full for a second copy still takes a
// rewrite in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "spritefile/sprite_reader.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// A 2 x 1 sprite with its left pixel in colour 3, as the save writes it.
const std::string kSaved = "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n";

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

size_t entriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Makes the folder the current one while it lives, then goes back.
struct InFolder {
  fs::path previous = fs::current_path();
  explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(previous); }
};

// Opens the editor on the name, paints the 2 x 1 sprite of kSaved and saves it; after
// the save, `check` runs with the run as the save left it. Returns whether the save
// showed FAILED.
bool saveOnce(const std::string& name, const std::function<void(HeadlessRun&)>& check) {
  HeadlessRun r;
  openEditor(r.keys, 2, 1, name).keys("+++ s");
  bool failed = false, checked = false;
  r.keys.mark([&] {
    failed = glyphsAt(r.machine.screen, 22, 33, 6, 40) == "FAILED";
    if (!failed) {
      EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "the label is gone";
    }
    check(r);
    checked = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(checked) << "the run ended before the save";
  return failed;
}

TEST(SaveWays, DeviceNodeIsWrittenNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  TempFolder folder;
  const std::string node = folder.file("null");
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "the null device";
  const dev_t device = statOf(node).st_rdev;
  const std::string link = folder.file("link.bas");
  fs::create_symlink("null", link);
  for (const std::string& name : {node, link}) {
    EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {})) << name;
    EXPECT_TRUE(S_ISCHR(statOf(node).st_mode));
    EXPECT_EQ(statOf(node).st_rdev, device);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(entriesIn(folder.path), 2u);
  }
}

// As an ordinary user a link to the machine's own null device can be saved to; it
// stays the device. (Root is kept from this test: a fault would replace the device.)
TEST(SaveWays, LinkToTheNullDeviceAsOrdinaryUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "run as an ordinary user by the suite";
  TempFolder folder;
  const std::string link = folder.file("link.bas");
  fs::create_symlink("/dev/null", link);
  EXPECT_FALSE(saveOnce(link, [](HeadlessRun&) {}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
  EXPECT_EQ(entriesIn(folder.path), 1u);
}

TEST(SaveWays, FifoWithAReaderGetsTheFile) {
  TempFolder folder;
  Fifo fifo(folder.file("pipe.bas"));
  ASSERT_TRUE(fifo.openReader());
  std::string got;
  EXPECT_FALSE(saveOnce(fifo.path, [&](HeadlessRun&) { got = fifo.drain(); }));
  EXPECT_EQ(got, kSaved);
  EXPECT_TRUE(S_ISFIFO(statOf(fifo.path).st_mode));
  EXPECT_EQ(entriesIn(folder.path), 1u);
}

// The probe takes a FIFO without opening it, so the dialog never waits for a reader;
// a save while none reads fails and editing goes on.
TEST(SaveWays, FifoWithoutAReaderNeverBlocks) {
  TempFolder folder;
  Fifo fifo(folder.file("pipe.bas"));
  ::alarm(30);  // a run that waits for a reader ends the test instead of hanging it
  HeadlessRun r;
  openEditor(r.keys, 2, 1, fifo.path).keys("+++ s");
  bool checked = false;
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 40), "FAILED");
    EXPECT_NE(r.keys.title().find("not saved"), std::string::npos) << r.keys.title();
    EXPECT_NE(r.run.saveFailure, "");
    fifo.openReader();
  });
  r.keys.key("s");
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "the second save, with a reader, works";
    EXPECT_EQ(fifo.drain(), kSaved);
    EXPECT_EQ(r.keys.title(), "QOR - pipe.bas");
    checked = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  ::alarm(0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(S_ISFIFO(statOf(fifo.path).st_mode));
}

// A reader that goes away while the save writes: the save fails and editing goes on.
TEST(SaveWays, FifoWhoseReaderGoesAway) {
  TempFolder folder;
  Fifo fifo(folder.file("pipe.bas"));
  ASSERT_TRUE(fifo.openReader());
  const int reader = fifo.reader;
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // Once the pipe is full (a full sprite is larger) the reader leaves.
  std::thread leaving([&] {
    for (int waiting = 0; waiting < 2000; ++waiting) {
      int queued = 0;
      if (::ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fifo.closeReader();
  });
  HeadlessRun r;
  // Colour 100 everywhere: about 67 KB.
  openEditor(r.keys, 60, 42, fifo.path).keys(std::string(100, '+') + "r");
  for (int i = 0; i < 59; ++i) r.keys.keypad(kTrapRight);
  for (int i = 0; i < 41; ++i) r.keys.keypad(kTrapDown);
  r.keys.keys(" s");
  bool checked = false;
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 40), "FAILED");
    EXPECT_EQ(r.run.saveFailure, std::strerror(EPIPE));
    checked = true;
  });
  r.keys.keys("-");
  EXPECT_EQ(r.start(), kScriptEnded);
  leaving.join();
  EXPECT_TRUE(checked);
  EXPECT_EQ(r.run.state.PalettePointer, 101) << "editing went on after the failed save";
  EXPECT_TRUE(S_ISFIFO(statOf(fifo.path).st_mode));
}

// Names up to the longest the folder takes are saved; the save needs no longer name.
TEST(SaveWays, LongestNamesAreSaved) {
  for (const size_t length : {248u, 251u, 255u}) {
    TempFolder folder;
    InFolder inside(folder.path);
    const std::string name = std::string(length - 4, 'n') + ".bas";
    EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {})) << length;
    EXPECT_EQ(readFile(folder.file(name)), kSaved) << length;
    EXPECT_EQ(entriesIn(folder.path), 1u);
  }
}

TEST(SaveWays, HardLinksKeepSharingTheFile) {
  TempFolder folder;
  const std::string name = folder.file("sprite.bas"), other = folder.file("other.bas");
  writeFile(name, "old");
  fs::create_hard_link(name, other);
  const ino_t inode = statOf(name).st_ino;
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(other), kSaved);
  EXPECT_EQ(statOf(name).st_ino, inode);
  EXPECT_EQ(statOf(name).st_nlink, 2u);
  EXPECT_EQ(entriesIn(folder.path), 2u);
}

TEST(SaveWays, RootKeepsTheOwnerOfAUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempFolder folder;
  const std::string name = folder.file("sprite.bas");
  writeFile(name, std::string(100, 'o'));
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(name), kSaved);
  EXPECT_EQ(statOf(name).st_uid, 65534u);
  EXPECT_EQ(statOf(name).st_gid, 65534u);
  EXPECT_EQ(statOf(name).st_mode & 07777, 0640u);
  EXPECT_EQ(entriesIn(folder.path), 1u);
}

// An access ACL as the file system stores it: the owner rw, user 65534 rw, the group
// r, the mask rw, others nothing.
std::string accessAcl() {
  std::string acl;
  const auto put = [&acl](unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  const struct {
    unsigned tag, perm, id;
  } entries[] = {
      {0x01, 6, 0xFFFFFFFF}, {0x02, 6, 65534}, {0x04, 4, 0xFFFFFFFF}, {0x10, 6, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF},
  };
  for (const auto& entry : entries) put(entry.tag, 2), put(entry.perm, 2), put(entry.id, 4);
  return acl;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
}

TEST(SaveWays, ExtendedAttributesAndAclsAreKept) {
  TempFolder folder;
  const std::string name = folder.file("sprite.bas");
  writeFile(name, "old");
  const std::string value = "kept", acl = accessAcl();
  if (::setxattr(name.c_str(), "user.qor.test", value.data(), value.size(), 0) != 0)
    GTEST_SKIP() << "the file system takes no user attributes";
  // A file system with user attributes but no ACLs still has the attribute checked.
  const bool acls = ::setxattr(name.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const mode_t mode = statOf(name).st_mode;
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(name), kSaved);
  EXPECT_EQ(attribute(name, "user.qor.test"), value);
  if (acls) {
    EXPECT_EQ(attribute(name, "system.posix_acl_access"), acl);
  }
  EXPECT_EQ(statOf(name).st_mode, mode);
  EXPECT_EQ(entriesIn(folder.path), 1u);
}

// A writable file in a folder the user may not write is rewritten in place. (Root may
// write any folder; the suite runs this as an ordinary user too.)
TEST(SaveWays, ReadOnlyFolderFileIsRewrittenInPlace) {
  TempFolder folder;
  const fs::path inner = folder.path / "locked";
  fs::create_directory(inner);
  const std::string name = (inner / "sprite.bas").string();
  writeFile(name, std::string(300, 'o'));
  fs::permissions(inner, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(name), kSaved);
  EXPECT_EQ(entriesIn(inner), 1u);
  fs::permissions(inner, fs::perms::owner_all);
}

// Sets or clears the append-only attribute of a folder; false where it cannot be set.
bool setAppendOnly(const fs::path& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// In an append-only folder an existing file is rewritten in place, and a new name,
// whose file could never be replaced, is asked for again.
TEST(SaveWays, AppendOnlyFolder) {
  TempFolder folder;
  const fs::path inner = folder.path / "append";
  fs::create_directory(inner);
  const std::string name = (inner / "sprite.bas").string();
  writeFile(name, "old");
  if (!setAppendOnly(inner, true))
    GTEST_SKIP() << "setting the append-only attribute needs root and a file system with it";
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(name), kSaved);
  EXPECT_EQ(entriesIn(inner), 1u);

  HeadlessRun r;
  const std::string elsewhere = folder.file("elsewhere.bas");
  r.keys.answer("2").answer("1").answer((inner / "new.bas").string()).answer(elsewhere);
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.params.OutputFileName, elsewhere) << "asked again";
  EXPECT_EQ(entriesIn(inner), 1u) << "the probe leaves nothing";
  setAppendOnly(inner, false);
}

// Where the file system has no unnamed files the beside-file has a fixed name, and
// one that a killed save left is taken up by the next save.
TEST(SaveWays, NamedBesideFileWhereUnnamedOnesAreLacking) {
  TempFolder folder;
  const std::string name = folder.file("sprite.bas");
  writeFile(name, "old");
  writeFile(folder.file(".sprite.bas.qor-save"), "left by a killed save");
  HeadlessRun r;
  r.machine.files.faults.noUnnamedFiles = true;
  openEditor(r.keys, 2, 1, name).keys("+++ s");
  bool checked = false;
  r.keys.mark([&] {
    EXPECT_EQ(readFile(name), kSaved);
    EXPECT_EQ(entriesIn(folder.path), 1u);
    checked = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(checked);
}

// The probe of the next run takes up the beside-file of a save killed between linking
// and renaming it; the file itself stays as it is.
TEST(SaveWays, ProbeTakesUpTheBesideFileOfAKilledSave) {
  TempFolder folder;
  const std::string name = folder.file("sprite.bas");
  writeFile(name, "old");
  writeFile(folder.file(".sprite.bas.qor-save"), "left by a killed save");
  HeadlessRun r;
  r.keys.answer("2").answer("1").answer(name);
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(readFile(name), "old");
  EXPECT_EQ(entriesIn(folder.path), 1u);
}

// The folders that other_owner_test.sh makes as root: a sticky one open to all with
// root's files, and one shared by a group with a group-writable file of root's.
struct OtherOwnerFolders {
  fs::path sticky, shared;
  bool given = false;
  OtherOwnerFolders() {
    const char* both = std::getenv("QOR_OTHER_OWNER_FOLDERS");
    if (!both) return;
    const std::string text = both;
    const auto colon = text.find(':');
    sticky = text.substr(0, colon);
    shared = text.substr(colon + 1);
    given = colon != std::string::npos;
  }
};

// In a sticky folder another user's file that all may write is rewritten in place;
// one the user may not write is asked for again.
TEST(OtherOwner, StickyFolder) {
  const OtherOwnerFolders folders;
  if (!folders.given) GTEST_SKIP() << "run by other_owner_test.sh";
  const std::string open = (folders.sticky / "open.bas").string();
  EXPECT_FALSE(saveOnce(open, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(open), kSaved);
  EXPECT_EQ(statOf(open).st_uid, 0u) << "still root's";
  EXPECT_EQ(entriesIn(folders.sticky), 2u);

  HeadlessRun r;
  const std::string theirs = (folders.sticky / "theirs.bas").string(), mine = (folders.sticky / "mine.bas").string();
  r.keys.answer("2").answer("1").answer(theirs).answer(mine);
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_EQ(r.run.params.OutputFileName, mine) << "asked again";
  EXPECT_EQ(readFile(theirs), "theirs");
  EXPECT_EQ(entriesIn(folders.sticky), 2u);
}

// A group member saving the group's file leaves it the owner's and the group's.
TEST(OtherOwner, SharedGroupFile) {
  const OtherOwnerFolders folders;
  if (!folders.given) GTEST_SKIP() << "run by other_owner_test.sh";
  const std::string name = (folders.shared / "group.bas").string();
  const struct stat before = statOf(name);
  EXPECT_FALSE(saveOnce(name, [](HeadlessRun&) {}));
  EXPECT_EQ(readFile(name), kSaved);
  EXPECT_EQ(statOf(name).st_uid, before.st_uid);
  EXPECT_EQ(statOf(name).st_gid, before.st_gid);
  EXPECT_EQ(statOf(name).st_mode, before.st_mode);
  EXPECT_EQ(entriesIn(folders.shared), 1u);
}

// The file read back as a sprite against the Preview; "" when they agree.
std::string fileFault(const HeadlessRun& r, const std::string& path) {
  const Result<SpriteReading> reading = readSprite(readFile(path));
  if (!reading.ok()) return reading.reason();
  const RunParameters& p = r.run.params;
  if (reading.value().sprite.width != p.SpriteWidth || reading.value().sprite.height != p.SpriteHeight)
    return "the size differs";
  for (int j = 0; j < p.SpriteHeight; ++j)
    for (int i = 0; i < p.SpriteWidth; ++i)
      if (reading.value().sprite.pixel(i, j) != r.machine.screen.pixel(256 + i, 51 + j)) return "a pixel differs";
  return "";
}

// Fills the file system that holds the folder, leaving `room` bytes or less.
void fillUp(const fs::path& folder, const std::string& name, size_t room) {
  const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(1024, 'f');
  for (;;) {
    const auto space = fs::space(folder).available;
    if (space <= room) break;
    const size_t piece = std::min(block.size(), static_cast<size_t>(space - room));
    if (::write(fd, block.data(), piece) <= 0) break;
  }
  ::close(fd);
}

// A private tmpfs of 200 KB: a full 60 x 42 sprite fits once, not twice.
struct SmallDisk {
  fs::path path;
  bool mounted = false;
  std::string why;
  explicit SmallDisk(const fs::path& at) : path(at) {
    fs::create_directory(path);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why = "no private mounts";
      return;
    }
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=200k") == 0;
    if (!mounted) why = "mounting a tmpfs is not permitted";
  }
  ~SmallDisk() {
    if (mounted) ::umount(path.c_str());
  }
};

// On a disk without room for a second copy the file is rewritten in place; on a disk
// without room for the longer new file the save fails, the old file stays byte for
// byte, and once there is room the next save works.
TEST(SaveWays, FullDiskRewritesInPlaceOrFailsWholly) {
  TempFolder folder;
  SmallDisk disk(folder.path / "disk");
  if (!disk.mounted) GTEST_SKIP() << disk.why;
  const std::string name = (disk.path / "sprite.bas").string();
  HeadlessRun r;
  openEditor(r.keys, 60, 42, name).keys("+r");
  for (int i = 0; i < 59; ++i) r.keys.keypad(kTrapRight);
  for (int i = 0; i < 41; ++i) r.keys.keypad(kTrapDown);
  r.keys.keys(" s");
  std::string first;
  r.keys.mark([&] {
    first = readFile(name);
    EXPECT_GT(first.size(), 60000u);
    EXPECT_EQ(fileFault(r, name), "");
    fillUp(disk.path, "filler", first.size() / 2);
  });
  // Colour 2 instead of 1: the file keeps its length.
  r.keys.keys("+r");
  for (int i = 0; i < 59; ++i) r.keys.keypad(kTrapLeft);
  for (int i = 0; i < 41; ++i) r.keys.keypad(kTrapUp);
  r.keys.keys(" s");
  std::string second;
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "saved in place";
    second = readFile(name);
    EXPECT_NE(second, first);
    EXPECT_EQ(fileFault(r, name), "");
    EXPECT_EQ(entriesIn(disk.path), 2u);
    fillUp(disk.path, "filler2", 0);
  });
  // Colour 102: every line two bytes longer, which the full disk cannot take.
  r.keys.keys(std::string(100, '+') + "r");
  for (int i = 0; i < 59; ++i) r.keys.keypad(kTrapRight);
  for (int i = 0; i < 41; ++i) r.keys.keypad(kTrapDown);
  r.keys.keys(" s");
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 40), "FAILED");
    EXPECT_EQ(readFile(name), second) << "the old file byte for byte";
    EXPECT_EQ(r.run.saveFailure, "Disk full");
    EXPECT_EQ(entriesIn(disk.path), 3u);
    fs::remove(disk.path / "filler");
    fs::remove(disk.path / "filler2");
  });
  r.keys.key("s");
  bool done = false;
  r.keys.mark([&] {
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ");
    EXPECT_GT(readFile(name).size(), second.size());
    EXPECT_EQ(fileFault(r, name), "");
    EXPECT_EQ(entriesIn(disk.path), 1u);
    done = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace qor::test
