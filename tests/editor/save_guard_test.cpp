// What a save refuses to harm: a link another user planted in a shared sticky folder,
// a file another program changed since the run read or wrote it, and a file another
// run is saving at the same moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "machine/files.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// A 2 x 1 sprite with its left pixel in colour 3, as the save writes it.
const std::string kSaved = "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n";
const std::string kOther = "SCREEN 13\r\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\r\n";
constexpr uid_t kNobody = 65534;
constexpr std::string_view kChangedTitle = " - not saved: cat.bas was changed by another program; s again replaces it";

bool showsFailed(const HeadlessRun& r) { return glyphsAt(r.machine.screen, 22, 33, 6, 40) == "FAILED"; }

std::string entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& name : names) all += name + " ";
  return all;
}

// Puts a symbolic link owned by user nobody to target under name, as that user could
// in a folder open to all.
void plantLink(const std::string& target, const std::string& name) {
  ::unlink(name.c_str());
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
  ASSERT_EQ(::lchown(name.c_str(), kNobody, kNobody), 0);
}

// In a sticky folder open to all, a link that another user put in place of the file
// (or under the new name the dialog took) is not followed: the save fails with
// "Permission denied", the file the link names stays as it was and editing goes on.
// Links of the saving user and of the folder's owner are followed as before.
TEST(SaveGuard, LinkPlantedInAStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another owner needs root to make";
  struct Case {
    const char* what;
    bool oldFile;     // the name held a file of the run's user at the dialog
    uid_t linkOwner;  // who owns the planted link
    bool refused;
  };
  const Case cases[] = {
      {"the edited file replaced by another user's link", true, kNobody, true},
      {"another user's link under the new name", false, kNobody, true},
      {"the run's own link", true, 0, false},
      {"the folder owner's link", false, 4242, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder shared, safe;
    ASSERT_EQ(::chmod(shared.path.c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.path.c_str(), 4242, 4242), 0);
    const std::string name = shared.file("cat.bas"), secret = safe.file("secret");
    writeFile(secret, "root's own");
    if (c.oldFile) writeFile(name, kOther);
    const auto link = [&] {
      plantLink(secret, name);
      ASSERT_EQ(::lchown(name.c_str(), c.linkOwner, c.linkOwner), 0);
    };
    // A link the save may follow is there from the start; another user's comes after
    // the dialog has taken the name.
    if (!c.refused) link();
    HeadlessRun r;
    openEditor(r.keys, 2, 1, name).keys("+++ ");
    if (c.refused) r.keys.mark(link);
    r.keys.key("s");
    bool checked = false;
    r.keys.mark([&] {
      EXPECT_EQ(showsFailed(r), c.refused);
      EXPECT_TRUE(fs::is_symlink(name));
      if (c.refused) {
        EXPECT_EQ(readFile(secret), "root's own");
        EXPECT_EQ(r.keys.title(), "QOR - cat.bas * - not saved: Permission denied");
      } else {
        EXPECT_EQ(readFile(secret), kSaved);
      }
      checked = true;
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_TRUE(checked);
  }
}

// A file another program wrote, replaced or removed after the run read it (or after
// the dialog found it, or after the run's own last save) is not overwritten by the
// next save: FAILED, the title tells why, and the save after that replaces it.
TEST(SaveGuard, FileChangedByAnotherProgramIsNotOverwrittenWithoutAWord) {
  struct Case {
    const char* what;
    bool opened;     // opened from the command line rather than named in the dialog
    bool savedOnce;  // the run saved it before the other program came
    std::function<void(const std::string&)> change;
  };
  const auto rewrite = [](const std::string& path) { writeFile(path, kOther); };
  const auto replace = [](const std::string& path) {
    writeFile(path + ".new", kOther);
    fs::rename(path + ".new", path);
  };
  const Case cases[] = {
      {"written over, opened file", true, false, rewrite},
      {"replaced, opened file", true, false, replace},
      {"written over, dialog's file", false, false, rewrite},
      {"written over after the run's save", false, true, rewrite},
      {"replaced after the run's save", true, true, replace},
      {"made under the dialog's new name", false, false, rewrite},
      {"removed", true, false, [](const std::string& path) { fs::remove(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.file("cat.bas");
    if (c.opened || std::string(c.what) != "made under the dialog's new name") writeFile(path, kSaved);
    HeadlessRun r;
    if (c.opened) {
      ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
      r.keys.keys("+++ ");
    } else {
      openEditor(r.keys, 2, 1, path).keys("+++ ");
    }
    if (c.savedOnce) r.keys.keys("s");
    r.keys.mark([&] { c.change(path); });
    r.keys.key("s");
    bool changedChecked = false, savedChecked = false;
    const bool removed = std::string(c.what) == "removed";
    r.keys.mark([&] {
      EXPECT_TRUE(showsFailed(r));
      if (removed)
        EXPECT_FALSE(fs::exists(path));
      else
        EXPECT_EQ(readFile(path), kOther);
      EXPECT_TRUE(r.keys.title().ends_with(kChangedTitle)) << r.keys.title();
      EXPECT_EQ(entriesOf(folder.path), removed ? "" : "cat.bas ");
      changedChecked = true;
    });
    r.keys.key("s");
    r.keys.mark([&] {
      EXPECT_FALSE(showsFailed(r));
      EXPECT_EQ(readFile(path), kSaved);
      EXPECT_EQ(r.keys.title(), "QOR - cat.bas");
      savedChecked = true;
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_TRUE(changedChecked && savedChecked);
  }
}

// Another run's save, forced to come between this save's look at the file and its
// write: that run holds the file's lock while it writes, this save waits for it, then
// finds the file changed and leaves the other run's version whole. Both the file that
// is replaced and the hard-linked one that is rewritten in place.
TEST(SaveGuard, SaveWaitsForAnotherRunsSaveAndDoesNotOverwriteIt) {
  for (const bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "rewritten in place" : "replaced");
    TempFolder folder;
    const std::string path = folder.file("cat.bas");
    writeFile(path, kSaved);
    if (hardLinked) fs::create_hard_link(path, folder.file("also.bas"));
    HeadlessRun r;
    ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
    r.keys.keys("+++ ");
    std::thread other;
    std::atomic<bool> locked{false};
    r.keys.mark([&] {
      other = std::thread([&] {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ::flock(fd, LOCK_EX);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (hardLinked) {
          ::ftruncate(fd, 0);
          ::pwrite(fd, kOther.data(), kOther.size(), 0);
        } else {
          writeFile(path + ".other", kOther);
          ::rename((path + ".other").c_str(), path.c_str());
        }
        ::close(fd);
      });
      while (!locked) std::this_thread::yield();
    });
    r.keys.key("s");
    r.keys.mark([&] {
      other.join();
      EXPECT_TRUE(showsFailed(r));
      EXPECT_EQ(readFile(path), kOther);
      EXPECT_TRUE(r.keys.title().ends_with(kChangedTitle)) << r.keys.title();
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    if (other.joinable()) other.join();
  }
}

// Two runs saving one file over and over, each beside-file under a name of its own:
// no save fails but for finding the other run's change, the file is always one whole
// version, and no beside-file is left.
TEST(SaveGuard, TwoRunsSavingOneFileNeverShareABesideFile) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  std::atomic<int> otherFailures{0}, written{0};
  const auto saves = [&](const std::string& text) {
    Files files;
    files.faults.noUnnamedFiles = true;
    for (int i = 0; i < 300; ++i) {
      try {
        files.openOutput(path, OpenFor::ReplaceWhole);
        files.print(text);
        files.closeAll();
        ++written;
      } catch (const FileError& error) {
        if (error.kind() == FileError::Kind::ChangedByAnother) continue;
        ++otherFailures;
        ADD_FAILURE() << error.reason();
      }
    }
  };
  std::thread a(saves, std::string(3000, 'a')), b(saves, std::string(5000, 'b'));
  a.join();
  b.join();
  EXPECT_EQ(otherFailures, 0);
  EXPECT_GE(written, 300);
  const std::string left = readFile(path);
  EXPECT_TRUE(left == std::string(3000, 'a') || left == std::string(5000, 'b')) << left.size();
  EXPECT_EQ(entriesOf(folder.path), "cat.bas ");
}

}  // namespace
}  // namespace qor::test
