/*
 * Writes through Files in temporary folders, then looks at the disk itself for contents,
 * permissions, links and leftovers. Output goes through openOutput, then print or printNumber,
 * then closeAll, and a failure on the way arrives as a FileError whose text is compared. The
 * ReplaceWhole tests hold to one rule: afterwards the file has either all of the new text or
 * exactly its old bytes. The last tests cover the CP866 names that the program uses and their
 * UTF-8 form on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/cp866.h"
#include "machine/files.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// The file's permission bits.
mode_t permissions(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // The mask drops the file type, so the result compares directly with a mode such as 0640.
  return info.st_mode & 07777;
}

// Opening, printing and closing all stand inside the try, as a write error may show up at any of
// them. An empty result means that nothing was thrown.
std::string fileErrorOf(Files& files, const std::string& name, OpenFor how) {
  try {
    files.openOutput(name, how);
    files.print("x", true);
    files.closeAll();
  } catch (const FileError& error) {
    return error.what();
  }
  return "";
}

// Replacing a file leaves only the new text: texts and numbers as printed, lines ended
// with CR LF, and no end-of-file byte.
TEST(Files, OutputReplacesOldFileWhole) {
  TempFolder folder;
  const std::string name = folder.file("out.bas");
  // The old text is far longer than the new and ends with the end-of-file byte 1A, so any
  // remainder of it would show.
  writeFile(name, std::string(5000, 'o') + "\r\n\x1a");
  Files files;
  files.openOutput(name, OpenFor::ReplaceWhole);
  files.print("a");
  // A number is printed with a space or minus sign in front and a space behind: 5 gives " 5 " and
  // -3 gives "-3 ".
  files.printNumber(5, true);
  files.printNumber(-3);
  files.print("b", true);
  files.closeAll();
  EXPECT_EQ(readFile(name), "a 5 \r\n-3 b\r\n");
  EXPECT_FALSE(files.isOpen());
}

TEST(Files, OpenFailuresAreFileErrors) {
  TempFolder folder;
  // One Files goes through all four refusals, so a failed open must leave it able to try the next
  // name.
  Files files;
  for (const OpenFor how : {OpenFor::CreateNew, OpenFor::ReplaceWhole})
    EXPECT_EQ(fileErrorOf(files, folder.file("missing/out.bas"), how), "Path not found") << static_cast<int>(how);
  EXPECT_EQ(fileErrorOf(files, "", OpenFor::ReplaceWhole), "Bad file name");
  writeFile(folder.file("old.bas"), "old");
  EXPECT_EQ(fileErrorOf(files, folder.file("old.bas"), OpenFor::CreateNew), "File already exists");
  EXPECT_EQ(readFile(folder.file("old.bas")), "old");
}

TEST(Files, ReadOnlyFileIsPermissionDenied) {
  // Permission bits do not stop root from writing, so the refusal could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  for (const OpenFor how : {OpenFor::KeepContents, OpenFor::ReplaceWhole}) {
    TempFolder folder;
    const std::string name = folder.file("locked.bas");
    writeFile(name, "locked");
    ::chmod(name.c_str(), 0444);
    // The folder itself stays writable, and renaming a new file over a read-only one would be
    // allowed there. The refusal therefore has to come from the old file's own permissions.
    Files files;
    EXPECT_EQ(fileErrorOf(files, name, how), "Permission denied") << static_cast<int>(how);
    EXPECT_EQ(readFile(name), "locked");
    EXPECT_EQ(permissions(name), 0444u);
    // Only the locked file is in the folder: the refused open left no other file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
  }
}

TEST(Files, ReplaceWholeKeepsPermissionsAndFollowsLinks) {
  TempFolder folder;
  const std::string target = folder.file("real.bas"), link = folder.file("link.bas");
  writeFile(target, "old old old");
  ::chmod(target.c_str(), 0640);
  // The link's target is relative, so it is resolved from the link's folder and not from the
  // current one. Renaming a new file onto the link's own name would turn the link into a plain
  // file and leave real.bas old.
  fs::create_symlink("real.bas", link);
  Files files;
  files.openOutput(link, OpenFor::ReplaceWhole);
  files.print("new", true);
  files.closeAll();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), "new\r\n");
  EXPECT_EQ(permissions(target), 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2);
}

// A failed replacement leaves the old file as it was and no temporary file behind.
TEST(Files, FailedReplaceWholeLeavesOldFile) {
  struct Case {
    FileFaults::At at;
    int writesBeforeFailure;
  };
  // The faults strike at opening, at the first write, after a few writes, late in a long text, and
  // at closing, when all the text has been handed over.
  for (const Case c : {Case{FileFaults::At::Open, 0}, Case{FileFaults::At::Write, 0}, Case{FileFaults::At::Write, 2},
                       Case{FileFaults::At::Write, 3000}, Case{FileFaults::At::Close, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.at) * 10000 + c.writesBeforeFailure);
    TempFolder folder;
    const std::string name = folder.file("sprite.bas");
    const std::string old = "SCREEN 13\r\nline (x,y)-( 4 +x, 4 +y), 0 ,bf\r\n";
    writeFile(name, old);
    Files files;
    files.faults.at = c.at;
    files.faults.writesBeforeFailure = c.writesBeforeFailure;
    const std::string message = [&] {
      try {
        files.openOutput(name, OpenFor::ReplaceWhole);
        // 3001 prints, to go beyond the largest count of writes let through, 3000.
        for (int i = 0; i < 3001; ++i) files.print("pset ( 1 +x, 1 +y), 15 ", true);
        files.closeAll();
      } catch (const FileError& error) {
        return std::string(error.what());
      }
      return std::string();
    }();
    EXPECT_EQ(message, "Disk full");
    // closeAll was skipped by the exception, so the failure itself must have closed the file.
    EXPECT_FALSE(files.isOpen());
    EXPECT_EQ(readFile(name), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
  }
}

TEST(Files, CyrillicNameReachesFileSystemAsUtf8) {
  TempFolder folder;
  const std::string cp866Name = "\xE1\xAF\xE0\xA0\xA9\xE2.bas";  // "спрайт.bas"
  const std::string name = folder.path.string() + "/" + cp866Name;
  Files files;
  files.openOutput(name, OpenFor::ReplaceWhole);
  files.print("x", true);
  files.closeAll();
  EXPECT_TRUE(fs::exists(folder.path / "спрайт.bas"));
  // Removal takes the same CP866 name as opening, so both have to convert it; the checks around it
  // use the UTF-8 name.
  files.remove(name);
  EXPECT_FALSE(fs::exists(folder.path / "спрайт.bas"));
}

TEST(Cp866, EveryByteSurvivesUtf8RoundTrip) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // Two bytes that shared one character would not both come back. A table that is wrong but
  // consistent would pass this, so a known word is compared as well.
  EXPECT_EQ(cp866::fromUtf8(cp866::toUtf8(bytes)), bytes);
  EXPECT_EQ(cp866::toUtf8("\xE1\xAF\xE0\xA0\xA9\xE2"), "спрайт");
}

}  // namespace
}  // namespace qor::test
