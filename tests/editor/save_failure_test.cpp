/*
 * Checks that a save that cannot be completed leaves the old file, the sprite and the editing
 * state as they were, and that the next save succeeds once the cause is gone. Each run is scripted
 * first: keys and marks are queued, and the marks' checks run inside r.start(), at their place
 * between the keys. failThenSave holds the common course, and a Failure supplies the two actions
 * that break and mend the file services around it. The remaining tests script their own runs to
 * look at the window, standard error, the title and a backend that refuses the file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// Differs from kGoodFile in size and colour, so an old file left in place cannot be mistaken for a
// new save.
const std::string kOldFile = "SCREEN 13\r\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\r\n";
// What the 5 x 3 sprite painted in failThenSave saves as: the box ends at (4, 2), one less than
// each side, in background 0. Only the three painted cells get a PSET; cells still in the
// background have none.
const std::string kGoodFile =
    "SCREEN 13\r\nline (x,y)-( 4 +x, 2 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\nPSET ( 1 +x, 0 +y), 23 \r\n"
    "PSET ( 2 +x, 1 +y), 23 \r\n";

// Pixels in which two screens differ, leaving out the six cells of the save's label.
int differencesBesideLabel(const Screen& a, const Screen& b) {
  int differences = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Text row 22, column 33, in cells of 8 x 8 pixels: x starts at (33 - 1) * 8 = 256 and runs
      // 6 * 8 = 48 pixels to 304, y starts at (22 - 1) * 8 = 168.
      const bool label = x >= 256 && x < 304 && y >= 168 && y < 176;
      if (!label && a.pixel(x, y) != b.pixel(x, y)) ++differences;
    }
  return differences;
}

// A missing folder gives an empty list instead of an exception, which the case that removes the
// folder relies on. Directory order is unspecified, so comparing lists is dependable here only
// because at most one file is expected.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

struct Failure {
  const char* what;
  // Both run inside marks: breakIt just before the first save, mendIt after the failed save has
  // been checked and before the second one.
  std::function<void(HeadlessRun&, const fs::path&folder)> breakIt, mendIt;
  bool oldFile = true;           // an old file stands under the name before the run
  bool inRectangleMode = false;  // saved with a RubberBand on the grid
};

// Paints a 5 x 3 sprite (FmFlag left at 1), breaks the file services right before a
// save, checks what the failed save left, mends them and saves again.
void failThenSave(const Failure& failure) {
  SCOPED_TRACE(failure.what);
  TempFolder root;
  const fs::path folder = root.path / "sprites";
  fs::create_directories(folder);
  const std::string path = (folder / "sprite.bas").string();
  if (failure.oldFile) writeFile(path, kOldFile);
  const std::vector<std::string> namesBefore = namesIn(folder);

  HeadlessRun r;
  openEditor(r.keys, 5, 3, path).keys("+++ ").keypad(kTrapRight).keys(std::string(20, '+') + " ");
  r.keys.keypad(kTrapDown).key("f").keypad(kTrapRight);  // paints (2, 1) on the way
  // Turning rectangle mode on clears FmFlag, and moves in that mode do not paint, so the expected
  // file is the same in both variants.
  if (failure.inRectangleMode) r.keys.key("r").keypad(kTrapLeft).keypad(kTrapDown);
  Screen before;
  EditorState stateBefore;
  // The snapshot is taken before breakIt and before the s key, so it also serves as the reference
  // after the second save.
  r.keys.mark([&] {
    before = r.machine.screen;
    stateBefore = r.run.state;
    failure.breakIt(r, folder);
  });
  r.keys.key("s");
  bool failedChecked = false, goodChecked = false;
  r.keys.mark([&] {
    const Screen& screen = r.machine.screen;
    if (failure.oldFile)
      EXPECT_EQ(readFile(path), kOldFile) << "the old file is untouched";
    else
      EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(namesIn(folder), namesBefore) << "no temporary file is left";
    EXPECT_FALSE(r.machine.files.isOpen());
    EXPECT_EQ(glyphsAt(screen, 22, 33, 6, 40), "FAILED");
    EXPECT_EQ(differencesBesideLabel(screen, before), 0) << "the sprite and the rest of the screen are as they were";
    EXPECT_EQ(editingDifferences(r.run.state, stateBefore), "");
    // Mending comes last, because it may recreate the folder or clear the faults that the checks
    // above look at.
    failure.mendIt(r, folder);
    failedChecked = true;
  });
  r.keys.key("s");
  r.keys.mark([&] {
    EXPECT_EQ(readFile(path), kGoodFile);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"sprite.bas"});
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 0), "      ") << "the good save removes FAILED";
    EXPECT_EQ(editingDifferences(r.run.state, stateBefore), "");
    goodChecked = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  // Checks in a mark that is never reached would pass unnoticed; the flags turn a run that ends
  // early into a failure.
  EXPECT_TRUE(failedChecked && goodChecked) << "the run ended before the saves";
  EXPECT_EQ(stateBefore.FmFlag, failure.inRectangleMode ? 0 : 1);
  EXPECT_EQ(stateBefore.RectMode, failure.inRectangleMode ? 1 : 0);
}

// `writes` is the number of writes that still succeed: 2 makes the third one fail. It matters for
// At::Write only, so Open and Close leave it at 0.
void fault(HeadlessRun& r, FileFaults::At at, int writes = 0) {
  r.machine.files.faults.at = at;
  r.machine.files.faults.writesBeforeFailure = writes;
}

void clearFaults(HeadlessRun& r, const fs::path&) { r.machine.files.faults = FileFaults{}; }

TEST(SaveFailure, InjectedFaultsLeaveFileAndSpriteAlone) {
  using At = FileFaults::At;
  const Failure failures[] = {
      {"open", [](HeadlessRun& r, const fs::path&) { fault(r, At::Open); }, clearFaults},
      {"first write", [](HeadlessRun& r, const fs::path&) { fault(r, At::Write, 0); }, clearFaults},
      {"third write", [](HeadlessRun& r, const fs::path&) { fault(r, At::Write, 2); }, clearFaults},
      {"last write", [](HeadlessRun& r, const fs::path&) { fault(r, At::Write, 4); }, clearFaults},
      {"close", [](HeadlessRun& r, const fs::path&) { fault(r, At::Close); }, clearFaults},
      {"write in rectangle mode", [](HeadlessRun& r, const fs::path&) { fault(r, At::Write, 3); }, clearFaults, true,
       true},
      {"open without an old file", [](HeadlessRun& r, const fs::path&) { fault(r, At::Open); }, clearFaults, false},
  };
  for (const Failure& failure : failures) failThenSave(failure);
}

TEST(SaveFailure, FolderRemovedAfterTheDialog) {
  // No old file here, since it would vanish with the folder and could not be found untouched
  // afterwards.
  failThenSave({"folder removed", [](HeadlessRun&, const fs::path& folder) { fs::remove_all(folder); },
                [](HeadlessRun&, const fs::path& folder) { fs::create_directories(folder); }, false});
}

// The label is on the window before the file work starts; a failure's reason goes to
// standard error and into the window's title, and a good save puts the title back.
TEST(SaveFailure, LabelShownFirstAndReasonToldOutside) {
  TempFolder folder;
  const std::string path = folder.file("sprite.bas");
  HeadlessRun r;
  openEditor(r.keys, 2, 1, path).key("s");
  r.keys.mark([&] {
    ASSERT_EQ(r.keys.shownScreens().size(), 1u) << "shown once, at the save";
    EXPECT_EQ(glyphsAt(r.keys.shownScreens().back(), 22, 33, 6, 7), "SAVING");
    EXPECT_EQ(r.keys.title(), "QOR - sprite.bas") << "a good save names the file, unmarked";
    r.machine.files.faults.at = FileFaults::At::Open;
    // The capture opens only now, so it holds the failing save's output alone; the next mark must
    // end it by fetching the text.
    testing::internal::CaptureStderr();
  });
  r.keys.key("s");
  r.keys.mark([&] {
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qor: cannot save " + path + ": Disk full\n");
    ASSERT_EQ(r.keys.shownScreens().size(), 2u);
    EXPECT_EQ(glyphsAt(r.keys.shownScreens().back(), 22, 33, 6, 7), "SAVING") << "shown before the open failed";
    EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, 40), "FAILED");
    EXPECT_EQ(r.keys.title(), "QOR - sprite.bas - not saved: Disk full");
    r.machine.files.faults = FileFaults{};
  });
  r.keys.key("s");
  bool done = false;
  r.keys.mark([&] {
    EXPECT_EQ(r.keys.title(), "QOR - sprite.bas");
    EXPECT_EQ(r.run.saveFailure, "");
    // An ASSERT that fails in a mark leaves only that lambda, so reaching this line is recorded
    // for the check after the run.
    done = true;
  });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(done);
}

// A file-size limit smaller than the new file: the save gets the error instead of the
// process ending, and editing goes on.
TEST(SaveFailure, FileSizeLimit) {
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  failThenSave({"file-size limit",
                [&](HeadlessRun&, const fs::path&) {
                  struct rlimit limit = before;
                  // Old file 44 bytes, limit 64, new file 118: the old file fits, while the new
                  // one is cut off within its first PSET line. Only the soft limit is lowered, so
                  // an unprivileged process can raise it again.
                  limit.rlim_cur = kOldFile.size() + 20;
                  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
                },
                [&](HeadlessRun& r, const fs::path&) {
                  EXPECT_EQ(r.run.saveFailure, "File too large");
                  // The limit holds for the whole process, so it has to be restored before the
                  // second save and the tests that follow.
                  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
                }});
}

TEST(SaveFailure, ReadOnlyFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  failThenSave({"read-only file",
                [](HeadlessRun&, const fs::path& folder) {
                  // This replaces all permissions, leaving the file readable for the check of its
                  // contents. The folder stays writable, so the file's mode alone would not stop a
                  // rename over it; the save is expected to fail all the same.
                  fs::permissions(folder / "sprite.bas", fs::perms::owner_read | fs::perms::group_read);
                },
                [](HeadlessRun&, const fs::path& folder) {
                  fs::permissions(folder / "sprite.bas", fs::perms::owner_write, fs::perm_options::add);
                }});
}

// Where the backend cannot keep the written file (the page's storage refusing it), the
// save waits for its answer and fails with its reason, told in the title; a file it
// keeps saves as ever.
TEST(SaveFailure, FileTheBackendCannotKeepFailsTheSave) {
  for (const std::string refusal : {"", "the storage is full"}) {
    SCOPED_TRACE(refusal);
    TempFolder folder;
    const std::string path = folder.file("kept.bas");
    HeadlessRun r;
    if (!refusal.empty()) r.keys.refuseKeeping(refusal);
    openEditor(r.keys, 5, 3, path).keys("+++ ").key("s");
    bool checked = false;
    r.keys.mark([&] {
      // The backend is handed the path in both cases, so a refusal comes after the file has been
      // offered to it.
      EXPECT_EQ(r.keys.keptFiles(), std::vector<std::string>{path});
      EXPECT_EQ(glyphsAt(r.machine.screen, 22, 33, 6, refusal.empty() ? 0 : 40), refusal.empty() ? "      " : "FAILED");
      EXPECT_EQ(r.run.saveFailure, refusal);
      // An empty refusal is found in any title, so this says something only when there is a reason
      // to show.
      EXPECT_EQ(r.keys.title().find(refusal) != std::string::npos, true);
      // A refused file must leave the changes counted as unsaved.
      EXPECT_EQ(r.run.history.unsavedChanges(), !refusal.empty());
      checked = true;
    });
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_TRUE(checked);
  }
}

}  // namespace
}  // namespace qor::test
