// The window's title: the file's name, a mark while the sprite has unsaved changes,
// and the reason of a failed save.
#include <gtest/gtest.h>

#include <string>

#include "machine/keys.h"
#include "spritefile/basic_export.h"
#include "spritefile/picture_file.h"
#include "startend/command_line.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

const std::string Z = keys::kCtrlZ, Y = keys::kCtrlY;
constexpr const char* kClean = "QOR - cat.bas";
constexpr const char* kMarked = "QOR - cat.bas *";

// The title after the keys: marked while the Sprite differs from the one last saved
// (or, before a save, from the one the run started with).
TEST(WindowTitle, MarkedWhileChangesAreUnsaved) {
  struct Case {
    const char* what;
    std::string keys;
    const char* title;
  };
  const Case cases[] = {
      {"nothing done", "", kClean},
      {"a paint that changes nothing", " ", kClean},
      {"a paint", "+ ", kMarked},
      {"a fill", "+b", kMarked},
      {"a rectangle fill", "+rl ", kMarked},
      {"an FM move", "+fl", kMarked},
      {"a save", "+ s", kClean},
      {"a change after a save", "+ s+ ", kMarked},
      {"undone back to the start", "+ " + Z, kClean},
      {"undone past the save", "+ s" + Z, kMarked},
      {"redone back to the save", "+ s" + Z + Y, kClean},
      {"the saved sprite dropped by a new change, then undone", "+ s" + Z + "l " + Z, kMarked},
      {"a save after an undo", "+ s" + Z + "s", kClean},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    HeadlessRun r;
    openEditor(r.keys, 6, 5, folder.file("cat.bas")).keys(c.keys);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(r.keys.title(), c.title);
  }
}

// The dialog leaves the title alone until the file name is decided: a name under which
// no file can be written does not get there. The name is shown without its folder, in
// UTF-8.
TEST(WindowTitle, NamedOnceTheDialogHasTheFileName) {
  TempFolder folder;
  HeadlessRun r;
  const auto titleIs = [&r](const std::string& title) { return [&r, title] { EXPECT_EQ(r.keys.title(), title); }; };
  r.keys.mark(titleIs(""));
  r.keys.answer("6").answer("5");
  r.keys.mark(titleIs(""));
  r.keys.answer(folder.file("missing/cat.bas"));
  r.keys.mark(titleIs(""));
  r.keys.answer(folder.file("\x8a\xae\xe2.bas"));  // "Кот" in code page 866
  r.keys.mark(titleIs("QOR - \xd0\x9a\xd0\xbe\xd1\x82.bas"));
  r.keys.answer("x").answer("y").key("\r");
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(r.keys.finished());
}

// An opened file is named from the start, unmarked; a change marks it, and an undo back
// to the file's sprite, or a save, takes the mark away.
TEST(WindowTitle, OpenedFile) {
  TempFolder folder;
  const std::string path = folder.file("cat.bas");
  writeFile(path, programText(Sprite{3, 2, "x", "y", 12, {1, 12, 12, 12, 12, 40}}));
  HeadlessRun r;
  ASSERT_TRUE(prepareRun(path, r.run, readPictureFile).ok());
  const auto titleIs = [&r](const std::string& title) { return [&r, title] { EXPECT_EQ(r.keys.title(), title); }; };
  r.keys.mark(titleIs(kClean));
  r.keys.keys("d");
  r.keys.mark(titleIs(kMarked));
  r.keys.key(Z);
  r.keys.mark(titleIs(kClean));
  r.keys.keys("bs");
  r.keys.mark(titleIs(kClean));
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(r.keys.finished());
}

// A failed save keeps the mark and tells why; the next good save clears both.
TEST(WindowTitle, FailedSaveKeepsTheMark) {
  TempFolder folder;
  HeadlessRun r;
  openEditor(r.keys, 6, 5, folder.file("cat.bas")).keys("+ ");
  r.keys.mark([&r] {
    r.machine.files.faults.at = FileFaults::At::Write;
    testing::internal::CaptureStderr();
  });
  r.keys.key("s");
  r.keys.mark([&r] {
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.keys.title(), "QOR - cat.bas * - not saved: Disk full");
  });
  r.keys.key(Z);
  r.keys.mark([&r] { EXPECT_EQ(r.keys.title(), "QOR - cat.bas - not saved: Disk full"); });
  r.keys.key(Y);
  r.keys.mark([&r] { r.machine.files.faults = FileFaults{}; });
  r.keys.key("s");
  r.keys.mark([&r] { EXPECT_EQ(r.keys.title(), kClean); });
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_TRUE(r.keys.finished());
}

}  // namespace
}  // namespace qor::test
