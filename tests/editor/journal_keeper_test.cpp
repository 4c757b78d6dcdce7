// The recovery journal as the editor keeps it: when it is written, what it holds, and
// which ends keep it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "machine/keys.h"
#include "editor/journal_keeper.h"
#include "spritefile/recovery_journal.h"
#include "testing/editor_fixture.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// The recovery folder in a fresh folder of the test's own, for as long as it lives.
struct StateHome {
  TempFolder folder;
  StateHome() { ::setenv("XDG_STATE_HOME", folder.path.c_str(), 1); }
  ~StateHome() { ::unsetenv("XDG_STATE_HOME"); }
  fs::path recovery() const { return folder.path / "qor" / "recovery"; }
  std::vector<fs::path> journals() const { return journalsIn(recovery()); }
};

// An editor run that claims its file as qor does, keeping a journal.
struct JournalRun : EditorRun {
  explicit JournalRun(int width = 4, int height = 3) : EditorRun(width, height) { run.recovery.claimsFile = true; }
};

// The one journal there is, read; a failure when there is none or more.
Result<JournalContent> theJournal(const StateHome& home) {
  const auto journals = home.journals();
  if (journals.size() != 1) {
    ADD_FAILURE() << journals.size() << " journals";
    return Failure{std::to_string(journals.size()) + " journals"};
  }
  return readJournalFile(journals.front().string());
}

// Frames of 1/60 s: the journal is written once the delay after a change has passed,
// not before, and then the editor rests again.
TEST(RecoveryJournal, WrittenShortlyAfterAChangeThenRests) {
  StateHome home;
  JournalRun r;
  const int delayFrames = static_cast<int>(JournalKeeper::kDelayMs * 60 / 1000);
  r.keys.keys("+++ ").idle(delayFrames - 4);
  r.keys.mark([&] { EXPECT_TRUE(home.journals().empty()) << "written before the delay"; });
  r.keys.idle(8);
  r.keys.mark([&] {
    const Result<JournalContent> journal = theJournal(home);
    ASSERT_TRUE(journal.ok()) << journal.reason();
    EXPECT_EQ(journal.value().target, fs::canonical(r.folder.path).string() + "/sprite.bas");
    EXPECT_EQ(journal.value().sprite.pixel(0, 0), 3);
    EXPECT_EQ(fs::status(home.recovery()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(home.journals().front()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  });
  r.keys.idle(30);
  EXPECT_EQ(r.start(), kScriptEnded);
  const auto& paces = r.keys.paces();
  EXPECT_EQ(paces.back(), Pace::UntilInput) << "an editor at rest waits for input once the journal is written";
  EXPECT_EQ(theJournal(home).value().sprite.pixel(0, 0), 3) << "the end of the script keeps the journal";
}

// A save that leaves nothing unsaved, an undo back to the saved sprite and leaving
// with Escape and "y" remove the journal; a signal's end brings it up to date first.
TEST(RecoveryJournal, WhichEndsKeepIt) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> after;
    int status;
    int kept;  // the colour of pixel (0, 0) in the journal kept, or -1: none
  };
  const Case cases[] = {
      {"a save", [](HeadlessBackend& k) { k.key("s").idle(60); }, kScriptEnded, -1},
      {"an undo to the saved sprite", [](HeadlessBackend& k) { k.key(keys::kCtrlZ).idle(60); }, kScriptEnded, -1},
      {"Escape and y", [](HeadlessBackend& k) { k.key(keys::kEscape).key("y").key("a"); }, 0, -1},
      {"Escape and n", [](HeadlessBackend& k) { k.key(keys::kEscape).key("n").idle(60); }, kScriptEnded, 2},
      {"SIGTERM at once after a change", [](HeadlessBackend& k) { k.keys("+ ").endSignal(SIGTERM); }, 128 + SIGTERM, 3},
      {"SIGHUP while the question shows", [](HeadlessBackend& k) { k.key(keys::kEscape).endSignal(SIGHUP); },
       128 + SIGHUP, 2},
      {"Ctrl+Break", [](HeadlessBackend& k) { k.keys("+ ").idle(1).ctrlBreak().key("a"); }, 130, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateHome home;
    JournalRun r;
    r.keys.keys("++ ");
    c.after(r.keys);
    EXPECT_EQ(r.start(), c.status);
    if (c.kept < 0) {
      EXPECT_TRUE(home.journals().empty());
    } else {
      const Result<JournalContent> journal = theJournal(home);
      ASSERT_TRUE(journal.ok()) << journal.reason();
      EXPECT_EQ(journal.value().sprite.pixel(0, 0), c.kept);
    }
  }
}

// A run that does not claim its file (the tests', a fuzzer's) keeps no journal.
TEST(RecoveryJournal, NoneWithoutAClaim) {
  StateHome home;
  EditorRun r(4, 3);
  r.keys.keys("++ ").idle(60);
  EXPECT_EQ(r.start(), kScriptEnded);
  EXPECT_FALSE(fs::exists(home.recovery()));
}

}  // namespace
}  // namespace qor::test
