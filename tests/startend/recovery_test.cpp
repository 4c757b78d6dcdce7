// Finding unsaved changes again: the notice at the next start, --recover, --discard,
// a second run on a file a live run edits, and journals that cannot be recovered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "machine/recovery_folder.h"
#include "spritefile/basic_export.h"
#include "spritefile/form_export.h"
#include "spritefile/recovery_journal.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "startend/recovery.h"
#include "testing/command_line_run.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

const std::string kCat =
    "SCREEN 13\r\nline (x,y)-( 3 +x, 2 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\n";

// A folder with cat.bas in it as the working folder, and a recovery folder of its own.
struct RecoveryScene {
  TempFolder folder, state;
  fs::path before = fs::current_path();
  RecoveryScene() {
    ::setenv("XDG_STATE_HOME", state.path.c_str(), 1);
    fs::current_path(folder.path);
    writeFile("cat.bas", kCat);
  }
  ~RecoveryScene() {
    fs::current_path(before);
    ::unsetenv("XDG_STATE_HOME");
  }
  std::string target() const { return fs::canonical(folder.path).string() + "/cat.bas"; }
  fs::path recovery() const { return state.path / "qor" / "recovery"; }
  std::vector<fs::path> journals() const {
    return journalsIn(recovery());
  }
  // A journal as an ended run of cat.bas would leave it.
  fs::path plantJournal(const std::string& text) const {
    int error = 0;
    const fs::path path = fs::path(recovery::folder(error)) / (recovery::keyOf(target()) + "-1-1.journal");
    writeFile(path.string(), text);
    return path;
  }
};

// A run on cat.bas that paints a cell and is cut off (its script runs out, as a kill
// ends it) leaves its journal; the next qor cat.bas says so before the window opens
// and leaves the journal alone.
TEST(Recovery, NextStartTellsAndRecoverGivesItBack) {
  RecoveryScene scene;
  HeadlessBackend painting;
  painting.idle(1).keys("+++++ ").idle(60);
  EXPECT_EQ(Qor({"cat.bas"}, painting).status, kScriptEnded);
  ASSERT_EQ(scene.journals().size(), 1u);
  const JournalReading kept = readJournalFile(scene.journals().front().string());
  ASSERT_TRUE(kept.ok()) << kept.fault;
  EXPECT_EQ(kept.sprite.pixel(0, 0), 5);
  EXPECT_EQ(readFile("cat.bas"), kCat) << "the file as it was";

  const Qor next({"cat.bas"});
  EXPECT_TRUE(next.windowOpened);
  EXPECT_EQ(next.status, kScriptEnded);
  EXPECT_EQ(next.err.rfind("qor: cat.bas has unsaved changes from a run that ended unexpectedly (", 0), 0u) << next.err;
  EXPECT_NE(next.err.find("); qor --recover cat.bas opens them, qor --discard cat.bas drops them\n"), std::string::npos);
  EXPECT_EQ(scene.journals().size(), 1u) << "left alone";

  const Qor list({"--recover"});
  EXPECT_EQ(list.status, 0);
  EXPECT_FALSE(list.windowOpened);
  EXPECT_EQ(list.out.rfind(scene.target() + "  ", 0), 0u) << list.out;
  EXPECT_NE(list.out.find("  4 x 3\n"), std::string::npos) << list.out;

  // Recovered and saved at once: the file gets the recovered sprite, the journal goes.
  HeadlessBackend saving;
  saving.idle(1).key("s").idle(1);
  const Qor recovered({"--recover", "cat.bas"}, saving);
  EXPECT_EQ(recovered.status, kScriptEnded) << recovered.err;
  EXPECT_EQ(readFile("cat.bas"), programText(kept.sprite));
  EXPECT_TRUE(scene.journals().empty());
  EXPECT_EQ(Qor({"--recover", "cat.bas"}).status, 2) << "nothing left to recover";
}

// A journal keeps the file's form, and the recovered sprite is saved in it again.
TEST(Recovery, RecoveredSpriteKeepsItsForm) {
  RecoveryScene scene;
  const SpriteReading cat = readSprite(kCat);
  ASSERT_TRUE(cat.ok());
  const std::string data = formText(cat.sprite, SpriteForm{FormKind::Data, false});
  scene.plantJournal(journalText(scene.target(), 1, data));
  HeadlessBackend saving;
  saving.idle(1).key("s").idle(1);
  EXPECT_EQ(Qor({"--recover", "cat.bas"}, saving).status, kScriptEnded);
  EXPECT_EQ(readFile("cat.bas"), data);
  EXPECT_TRUE(scene.journals().empty());
}

// The recovered sprite starts unsaved: the title is marked before any change.
TEST(Recovery, RecoveredSpriteStartsUnsaved) {
  RecoveryScene scene;
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  Qor({"cat.bas"}, painting);
  HeadlessRun r;
  ASSERT_TRUE(prepareRecovery("cat.bas", r.run).ok());
  r.keys.idle(1);
  r.keys.mark([&] {
    EXPECT_EQ(r.keys.title(), "QOR - cat.bas *");
    EXPECT_TRUE(r.run.history.unsavedChanges());
  });
  EXPECT_EQ(r.start(), kScriptEnded);
}

TEST(Recovery, DiscardDropsTheJournal) {
  RecoveryScene scene;
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  Qor({"cat.bas"}, painting);
  ASSERT_EQ(scene.journals().size(), 1u);
  const Qor discard({"--discard", "cat.bas"});
  EXPECT_EQ(discard.status, 0);
  EXPECT_FALSE(discard.windowOpened);
  EXPECT_TRUE(scene.journals().empty());
  EXPECT_EQ(Qor({"cat.bas"}).err, "") << "no notice once dropped";
  EXPECT_EQ(Qor({"--discard", "cat.bas"}).status, 2);
  EXPECT_EQ(readFile("cat.bas"), kCat);
}

// While a run edits cat.bas, a second qor cat.bas is refused with the first one's
// process id, its journal is no ended run's, and --recover and --discard refuse it.
TEST(Recovery, SecondRunOnAFileALiveRunEdits) {
  RecoveryScene scene;
  HeadlessRun first;
  std::string notice;
  ASSERT_TRUE(prepareRun("cat.bas", first.run, readPictureFile).ok());
  ASSERT_TRUE(claimFile("cat.bas", first.run, notice).ok());
  first.keys.idle(1).keys("++ ").idle(60);
  first.keys.mark([&] {
    ASSERT_EQ(scene.journals().size(), 1u) << "the live run's journal";
    const Qor second({"cat.bas"});
    EXPECT_EQ(second.status, 2);
    EXPECT_FALSE(second.windowOpened);
    EXPECT_EQ(second.err, "qor: cat.bas is being edited by another QOR (pid " + std::to_string(::getpid()) + ")\n");
    EXPECT_EQ(Qor({"--recover"}).out, "no unsaved changes to recover\n");
    EXPECT_EQ(Qor({"--recover", "cat.bas"}).status, 2);
    EXPECT_EQ(Qor({"--discard", "cat.bas"}).status, 2);
    EXPECT_EQ(scene.journals().size(), 1u);
  });
  EXPECT_EQ(first.start(), kScriptEnded);
  first.run.recovery.lock.reset();  // the run has ended
  EXPECT_EQ(Qor({"--recover"}).out.rfind(scene.target(), 0), 0u);
}

// A journal that cannot be recovered is refused with one line and status 2; the file
// stays as it was and no window opens.
TEST(Recovery, BadJournalsAreRefused) {
  const std::string good = journalText("/x/cat.bas", 1, kCat);
  struct Case {
    const char* what;
    std::function<std::string(const std::string& target)> text;
    const char* says;
  };
  const Case cases[] = {
      {"empty", [](const std::string&) { return std::string(); }, ": expected a QOR recovery journal, not an empty file"},
      {"foreign", [](const std::string&) { return std::string("10 PRINT \"HELLO\"\n"); }, ":1: expected QOR recovery journal"},
      {"truncated head", [](const std::string& t) { return journalText(t, 1, kCat).substr(0, 30); }, ":2: expected target:"},
      {"truncated program", [](const std::string& t) {
         const std::string text = journalText(t, 1, kCat);
         return text.substr(0, text.size() - 8);
       }, ":7: expected"},
      {"corrupted", [](const std::string& t) {
         std::string text = journalText(t, 1, kCat);
         text[text.find("PSET")] = 'Q';
         return text;
       }, ":7: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecoveryScene scene;
    const fs::path journal = scene.plantJournal(c.text(scene.target()));
    const Qor recover({"--recover", "cat.bas"});
    EXPECT_EQ(recover.status, 2);
    EXPECT_FALSE(recover.windowOpened);
    EXPECT_EQ(recover.err.rfind("qor: " + journal.string() + c.says, 0), 0u) << recover.err;
    EXPECT_EQ(std::count(recover.err.begin(), recover.err.end(), '\n'), 1);
    EXPECT_EQ(readFile("cat.bas"), kCat);
    EXPECT_EQ(Qor({"--recover"}).status, 0) << "the list names it as one that cannot be recovered";
  }
}

// Another user's journal in the folder is never read.
TEST(Recovery, AnotherUsersJournalIsRefusedAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  RecoveryScene scene;
  const fs::path journal = scene.plantJournal(journalText(scene.target(), 1, kCat));
  ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
  const Qor recover({"--recover", "cat.bas"});
  EXPECT_EQ(recover.status, 2);
  EXPECT_EQ(recover.err, "qor: " + journal.string() + ": expected a journal of this user's own\n");
  EXPECT_EQ(readFile("cat.bas"), kCat);
}

}  // namespace
}  // namespace qor::test
