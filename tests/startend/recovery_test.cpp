// Finding unsaved changes again: the notice and the recovery screen at the next start,
// --recover, --discard,
// a second run on a file a live run edits, and journals that cannot be recovered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "editor/screen_layout.h"
#include "machine/keys.h"
#include "machine/recovery_folder.h"
#include "spritefile/basic_export.h"
#include "spritefile/form_export.h"
#include "spritefile/recovery_journal.h"
#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "startend/recovery.h"
#include "startend/recovery_texts.h"
#include "testing/command_line_run.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

const std::string kCat = "SCREEN 13\r\nline (x,y)-( 3 +x, 2 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\n";

// A journal of the first form, as runs wrote them before the journal held the sprite
// itself: the head, then the sprite program.
std::string firstFormJournal(const std::string& target, std::int64_t started, const std::string& program) {
  return "QOR recovery journal\ntarget: " + target + "\nstarted: " + std::to_string(started) + "\n\n" + program;
}

// A journal of today's form of cat.bas's sprite, with no record of the file.
std::string catJournal(const std::string& target) {
  const Result<SpriteReading> cat = readSprite(kCat);
  return journalText({target, 1, FileRecord{}, cat.value().sprite, SpriteForm{}});
}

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
  std::vector<fs::path> journals() const { return journalsIn(recovery()); }
  fs::path lockFile() const { return recovery() / (recovery::keyOf(target()) + ".lock"); }
  // Opens cat.bas in the run and claims it, as qor cat.bas does.
  static bool claimCat(HeadlessRun& run) {
    std::vector<std::string> notices;
    return prepareRun("cat.bas", run.run, readPictureFile).ok() && claimFile("cat.bas", run.run, notices).ok();
  }
  // A journal as an ended run of cat.bas would leave it.
  fs::path plantJournal(const std::string& text) const {
    const fs::path path = fs::path(recovery::folder().value()) / (recovery::keyOf(target()) + "-1-1.journal");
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
  const Result<JournalContent> kept = readJournalFile(scene.journals().front().string());
  ASSERT_TRUE(kept.ok()) << kept.reason();
  EXPECT_EQ(kept.value().sprite.pixel(0, 0), 5);
  EXPECT_EQ(readFile("cat.bas"), kCat) << "the file as it was";

  const Qor next({"cat.bas"});
  EXPECT_TRUE(next.windowOpened);
  EXPECT_EQ(next.status, kScriptEnded);
  EXPECT_EQ(next.err.rfind("qor: cat.bas has unsaved changes from a run that ended unexpectedly (", 0), 0u) << next.err;
  EXPECT_NE(next.err.find("); qor --recover cat.bas opens them, qor --discard cat.bas drops them\n"),
            std::string::npos);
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
  EXPECT_EQ(readFile("cat.bas"), programText(kept.value().sprite));
  EXPECT_TRUE(scene.journals().empty());
  EXPECT_EQ(Qor({"--recover", "cat.bas"}).status, 2) << "nothing left to recover";
}

// A journal keeps the file's form, and the recovered sprite is saved in it again.
TEST(Recovery, RecoveredSpriteKeepsItsForm) {
  RecoveryScene scene;
  const Result<SpriteReading> cat = readSprite(kCat);
  ASSERT_TRUE(cat.ok());
  const std::string data = formText(cat.value().sprite, SpriteForm{FormKind::Data, false});
  scene.plantJournal(firstFormJournal(scene.target(), 1, data));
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
  ASSERT_TRUE(scene.claimCat(first));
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
  struct Case {
    const char* what;
    std::function<std::string(const std::string& target)> text;
    const char* says;
  };
  // The journal with its first occurrence of from replaced by to.
  const auto altered = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const Case cases[] = {
      {"empty", [](const std::string&) { return std::string(); },
       ": expected a QOR recovery journal, not an empty file"},
      {"foreign", [](const std::string&) { return std::string("10 PRINT \"HELLO\"\n"); },
       ":1: expected QOR recovery journal"},
      {"truncated head", [](const std::string& t) { return catJournal(t).substr(0, 30); }, ":2: expected target:"},
      {"no record of the file", [&](const std::string& t) { return altered(catJournal(t), "file: none", "file: 12"); },
       ":4: expected file:"},
      {"a sprite too wide", [&](const std::string& t) { return altered(catJournal(t), "sprite: 4 ", "sprite: 61 "); },
       ":5: expected sprite:"},
      {"a name longer than told", [&](const std::string& t) { return altered(catJournal(t), "x: 1 x", "x: 2 x"); },
       ":6: expected x:"},
      {"a pixel not in hexadecimal",
       [&](const std::string& t) { return altered(catJournal(t), "0000000c", "0000000g"); },
       ":8: expected a row of 4 pixels"},
      {"a row short",
       [](const std::string& t) {
         const std::string text = catJournal(t);
         return text.substr(0, text.size() - 3) + "\n";
       },
       ":10: expected a row of 4 pixels"},
      {"truncated program of the first form",
       [](const std::string& t) {
         const std::string text = firstFormJournal(t, 1, kCat);
         return text.substr(0, text.size() - 8);
       },
       ":7: expected"},
      {"corrupted program of the first form",
       [](const std::string& t) {
         std::string text = firstFormJournal(t, 1, kCat);
         text[text.find("PSET")] = 'Q';
         return text;
       },
       ":7: expected"},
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

// A file name's control bytes reach no terminal: the notice, the list and the
// refusals show the name quoted, one line each.
TEST(Recovery, MessagesQuoteTheFileName) {
  RecoveryScene scene;
  const std::string name = "a\x1b[2Jb\nc.bas";
  writeFile(name, kCat);
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  Qor({name}, painting);
  const std::string quoted = "\"a\\x1b[2Jb\\nc.bas\"";
  // A picture whose sprite file exists already.
  writeFile("p\x1b[2J.png", readFile(std::string(QOR_SOURCE_DIR) + "/tests/spritefile/pictures/picture.png"));
  writeFile("p\x1b[2J.bas", kCat);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool toErr;
    std::string starts;
  };
  const Case cases[] = {
      {"the notice", {name}, true, "qor: " + quoted + " has unsaved changes"},
      {"the list", {"--recover"}, false, "\"" + fs::canonical(scene.folder.path).string() + "/a\\x1b[2Jb\\nc.bas\"  "},
      {"nothing to discard", {"--discard", "x\ny.bas"}, true, "qor: \"x\\ny.bas\": no unsaved changes"},
      {"nothing to recover", {"--recover", "x\ny.bas"}, true, "qor: \"x\\ny.bas\": no unsaved changes"},
      {"a picture's sprite file there",
       {"p\x1b[2J.png"},
       true,
       "qor: \"p\\x1b[2J.bas\" exists: open it with qor \"p\\x1b[2J.bas\", or import to another name with qor --import "
       "\"p\\x1b[2J.png\" OTHER.bas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Qor run(c.arguments);
    const std::string& said = c.toErr ? run.err : run.out;
    EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// The lock cannot be taken away: with its lock file removed, a live run's journal is
// still its own (a second run and --discard refuse it), and the run makes the lock
// file again at its next key.
TEST(Recovery, RemovedLockFileLeavesTheJournalToItsRun) {
  RecoveryScene scene;
  HeadlessRun first;
  ASSERT_TRUE(scene.claimCat(first));
  const fs::path lock = scene.lockFile();
  first.keys.idle(1).keys("++ ").idle(60);
  first.keys.mark([&] {
    ASSERT_EQ(scene.journals().size(), 1u);
    ASSERT_TRUE(fs::remove(lock));
    EXPECT_EQ(Qor({"cat.bas"}).err,
              "qor: cat.bas is being edited by another QOR (pid " + std::to_string(::getpid()) + ")\n");
    EXPECT_EQ(Qor({"--discard", "cat.bas"}).status, 2);
    EXPECT_EQ(Qor({"--recover"}).out, "no unsaved changes to recover\n");
    EXPECT_EQ(scene.journals().size(), 1u) << "the live run's journal stays";
  });
  first.keys.key("+").idle(1);
  first.keys.mark([&] { EXPECT_TRUE(fs::is_regular_file(lock)) << "made again"; });
  EXPECT_EQ(first.start(), kScriptEnded);
}

// The lock file is looked at in a pass only when the backend says the files may have
// changed from outside: a removed one is made again at the first pass after that news.
TEST(Recovery, LockFileIsLookedAtWhenFilesMayHaveChanged) {
  RecoveryScene scene;
  HeadlessRun first;
  ASSERT_TRUE(scene.claimCat(first));
  const fs::path lock = scene.lockFile();
  first.keys.idle(1).keys("++ ").idle(60);
  first.keys.mark([&] {
    ASSERT_TRUE(fs::remove(lock));
    first.keys.answerFilesMayHaveChanged(false);
  });
  first.keys.key("+").idle(1).key("+").idle(1);
  first.keys.mark([&] {
    EXPECT_FALSE(fs::exists(lock)) << "looked at without news";
    first.keys.answerFilesMayHaveChanged(true);
  });
  first.keys.key("+").idle(1);
  first.keys.mark([&] { EXPECT_TRUE(fs::is_regular_file(lock)) << "made again after the news"; });
  EXPECT_EQ(first.start(), kScriptEnded);
}

// Files in the recovery folder that are not what their names say: a lock file or a
// temporary journal with another name as well is never written through, a journal with
// another name is not read, a folder named like a journal is passed over, and the
// temporary file an ended run left is removed.
TEST(Recovery, FilesOfOtherKindsInTheFolder) {
  RecoveryScene scene;
  const fs::path folder = recovery::folder().value();
  const std::string key = recovery::keyOf(scene.target());
  writeFile("other.txt", "someone's");
  fs::create_hard_link("other.txt", folder / (key + ".lock"));
  fs::create_directory(folder / (key + "-7-7.journal"));
  const fs::path stray = folder / (key + "-8-8.journal.tmp");
  writeFile(stray.string(), "cut short");
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  EXPECT_EQ(Qor({"cat.bas"}, painting).status, kScriptEnded);
  EXPECT_EQ(readFile("other.txt"), "someone's") << "the hard-linked lock file";
  EXPECT_FALSE(fs::exists(stray));
  ASSERT_EQ(scene.journals().size(), 1u);
  const fs::path journal = scene.journals().front();
  fs::create_hard_link(journal, "journal-too");
  const Qor linked({"--recover", "cat.bas"});
  EXPECT_EQ(linked.status, 2);
  EXPECT_NE(linked.err.find(": expected a journal with no other name\n"), std::string::npos) << linked.err;
  fs::remove("journal-too");
  EXPECT_EQ(Qor({"--discard", "cat.bas"}).status, 0);
  EXPECT_TRUE(scene.journals().empty());
  EXPECT_TRUE(fs::is_directory(folder / (key + "-7-7.journal"))) << "passed over";
  EXPECT_EQ(readFile("cat.bas"), kCat);
}

// A lock file that cannot be opened (a folder has its name) keeps the run from keeping a
// journal: it says so with the system's reason, edits all the same and leaves no journal.
TEST(Recovery, LockFileThatCannotBeOpenedIsTold) {
  RecoveryScene scene;
  fs::create_directory(fs::path(recovery::folder().value()) / (recovery::keyOf(scene.target()) + ".lock"));
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  const Qor run({"cat.bas"}, painting);
  EXPECT_EQ(run.status, kScriptEnded);
  EXPECT_EQ(run.err, "qor: cannot keep a recovery journal for cat.bas: " + std::string(std::strerror(EISDIR)) + "\n");
  EXPECT_TRUE(scene.journals().empty());
}

// With neither XDG_STATE_HOME nor HOME there is no recovery folder: --recover and
// --discard of a file are refused saying so, and an editing run says it keeps none.
TEST(Recovery, NoFolderWithoutAHome) {
  RecoveryScene scene;
  const char* home = std::getenv("HOME");
  const std::string keptHome = home ? home : "";
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("HOME");
  const Qor recover({"--recover", "cat.bas"}), discard({"--discard", "cat.bas"});
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  const Qor edit({"cat.bas"}, painting);
  if (home) ::setenv("HOME", keptHome.c_str(), 1);
  for (const Qor* refused : {&recover, &discard}) {
    EXPECT_EQ(refused->status, 2);
    EXPECT_EQ(refused->err, "qor: cannot read recovery journals: no HOME or XDG_STATE_HOME\n");
  }
  EXPECT_EQ(edit.status, kScriptEnded);
  EXPECT_EQ(edit.err, "qor: cannot keep recovery journals: no HOME or XDG_STATE_HOME\n");
  EXPECT_EQ(readFile("cat.bas"), kCat);
}

// A 60 x 42 sprite of random colours with names of 255 characters (the longest the
// dialog takes): its journal holds the sprite in a few kB beyond the names, and the
// sprite recovered and saved is the one drawn.
TEST(Recovery, LargeSpriteJournalIsSmallAndRecovers) {
  RecoveryScene scene;
  Sprite sprite;
  sprite.width = kWidestSprite;
  sprite.height = kTallestSprite;
  sprite.xName = std::string(255, 'q');
  sprite.yName = std::string(255, 'w');
  sprite.background = 3;
  std::mt19937 random(7);
  for (int i = 0; i < sprite.width * sprite.height; ++i)
    sprite.pixels.push_back(static_cast<std::uint8_t>(random() % 256));
  writeFile("big.bas", programText(sprite));
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  EXPECT_EQ(Qor({"big.bas"}, painting).status, kScriptEnded);
  ASSERT_EQ(scene.journals().size(), 1u);
  const auto size = fs::file_size(scene.journals().front());
  EXPECT_LT(size, 2 * 255 + 6 * 1024) << "a journal of " << size << " bytes";
  const Result<JournalContent> kept = readJournalFile(scene.journals().front().string());
  ASSERT_TRUE(kept.ok()) << kept.reason();
  Sprite painted = sprite;
  painted.pixels[0] = static_cast<std::uint8_t>(kept.value().sprite.pixel(0, 0));
  EXPECT_EQ(kept.value().sprite, painted) << "the sprite with its first cell painted";
  HeadlessBackend saving;
  saving.idle(1).key("s").idle(1);
  EXPECT_EQ(Qor({"--recover", "big.bas"}, saving).status, kScriptEnded);
  EXPECT_EQ(readFile("big.bas"), programText(painted));
}

// The largest journal a run can write (names as long as a sprite program can hold,
// an absolute path of PATH_MAX bytes each escaped) is within the reader's limit, close
// to it, and recovers.
TEST(Recovery, TheLargestJournalRecovers) {
  RecoveryScene scene;
  JournalContent largest;
  largest.target = "/" + std::string(PATH_MAX - 1, '%');
  largest.started = 1;
  largest.file = FileRecord{};
  largest.sprite.width = kWidestSprite;
  largest.sprite.height = kTallestSprite;
  largest.sprite.xName = std::string(kLongestNames / 2, 'x');
  largest.sprite.yName = std::string(kLongestNames / 2, 'y');
  largest.sprite.pixels.assign(kWidestSprite * kTallestSprite, 255);
  largest.form = {FormKind::Rle, true};
  const std::string text = journalText(largest);
  EXPECT_LE(text.size(), kLargestJournal);
  EXPECT_GT(text.size(), kLargestJournal - 1024) << "the limit is worked out from it";
  const fs::path journal = scene.plantJournal(text);
  const Result<JournalContent> read = readJournalFile(journal.string());
  ASSERT_TRUE(read.ok()) << read.reason();
  EXPECT_EQ(read.value().target, largest.target);
  EXPECT_EQ(read.value().sprite, largest.sprite);
  EXPECT_EQ(read.value().form, largest.form);
  writeFile(journal.string(), text + "\n");
  EXPECT_FALSE(readJournalFile(journal.string()).ok()) << "a byte more than a journal holds";
}

// A journal knows the file it was made against. When the file was saved after the
// journal's changes, the list marks it older than the file, and the first s of the
// recovered run fails, telling of it; the next s replaces the file. A file deleted
// since, or unchanged, is replaced at the first s. A journal of the first form
// counts the file as changed when it was modified after the journal's last write.
TEST(Recovery, NewerFileIsToldBeforeItIsReplaced) {
  struct Case {
    const char* what;
    bool firstForm;
    std::function<void(const fs::path& journal)> after;  // what happens to cat.bas after the crash
    bool newer;
  };
  const std::string newer = "SCREEN 13\r\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\r\n";
  const auto setTime = [](const std::string& path, fs::file_time_type when) { fs::last_write_time(path, when); };
  const Case cases[] = {
      {"saved again", false, [&](const fs::path&) { writeFile("cat.bas", newer); }, true},
      {"left alone", false, [](const fs::path&) {}, false},
      {"touched only", false,
       [&](const fs::path&) { setTime("cat.bas", fs::file_time_type::clock::now() + std::chrono::hours(1)); }, false},
      {"deleted", false, [](const fs::path&) { fs::remove("cat.bas"); }, false},
      {"first form, modified after", true,
       [&](const fs::path& journal) { setTime("cat.bas", fs::last_write_time(journal) + std::chrono::hours(1)); },
       true},
      {"first form, modified before", true,
       [&](const fs::path& journal) { setTime("cat.bas", fs::last_write_time(journal) - std::chrono::hours(1)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecoveryScene scene;
    fs::path journal;
    if (c.firstForm) {
      journal = scene.plantJournal(firstFormJournal(scene.target(), 1, kCat));
    } else {
      HeadlessBackend painting;
      painting.idle(1).keys("++ ").idle(60);
      Qor({"cat.bas"}, painting);
      ASSERT_EQ(scene.journals().size(), 1u);
      journal = scene.journals().front();
    }
    const Result<JournalContent> kept = readJournalFile(journal.string());
    ASSERT_TRUE(kept.ok()) << kept.reason();
    c.after(journal);
    const std::string before = fs::exists("cat.bas") ? readFile("cat.bas") : "";
    const std::string listed = Qor({"--recover"}).out;
    EXPECT_EQ(listed.find("  older than the file\n") != std::string::npos, c.newer) << listed;
    HeadlessRun r;
    ASSERT_TRUE(prepareRecovery("cat.bas", r.run).ok());
    r.keys.idle(1).key("s").idle(1);
    r.keys.mark([&] {
      if (c.newer) {
        EXPECT_EQ(r.keys.title().find("QOR - cat.bas * - not saved: cat.bas was saved after these changes ("), 0u)
            << r.keys.title();
        EXPECT_NE(r.keys.title().find("); s again replaces it"), std::string::npos) << r.keys.title();
        EXPECT_EQ(glyphsAt(r.machine.screen, layout::kSaveLabel.row, layout::kSaveLabel.column, 6, layout::kMarkColour),
                  "FAILED");
        EXPECT_EQ(readFile("cat.bas"), before) << "the newer file stays";
      } else {
        EXPECT_EQ(r.keys.title(), "QOR - cat.bas");
        EXPECT_EQ(readFile("cat.bas"), programText(kept.value().sprite));
      }
    });
    r.keys.key("s").idle(1);
    r.keys.mark([&] {
      EXPECT_EQ(r.keys.title(), "QOR - cat.bas");
      EXPECT_EQ(readFile("cat.bas"), programText(kept.value().sprite)) << "s again replaces it";
    });
    EXPECT_EQ(r.start(), kScriptEnded);
  }
}

// A run that starts as qor FILE does on a file with journals of ended runs.
struct StartingRun {
  HeadlessRun r;
  explicit StartingRun(const std::string& file) {
    std::vector<std::string> notices;
    r.run.recovery.claimsFile = true;
    r.run.offersRecovery = true;
    if (!file.empty()) {
      EXPECT_TRUE(prepareRun(file, r.run, readPictureFile).ok());
      EXPECT_TRUE(claimFile(file, r.run, notices).ok());
    }
  }
};

// Leaves a journal of cat.bas with its first cell painted, as a killed run does.
Result<JournalContent> crashOn(const RecoveryScene& scene, const std::string& file = "cat.bas") {
  HeadlessBackend painting;
  painting.idle(1).keys("++ ").idle(60);
  Qor({file}, painting);
  for (const fs::path& journal : scene.journals()) {
    Result<JournalContent> reading = readJournalFile(journal.string());
    if (reading.ok() && reading.value().target == fs::canonical(file).string()) return reading;
  }
  ADD_FAILURE() << "no journal of " << file;
  return Failure{"no journal of " + file};
}

// The next qor cat.bas shows the recovery screen before the editor: the heading, the
// journal's line marked, the keys. R (or r, or К and к of a Russian layout) recovers
// it; D then Y (or Н) discards it and, with none left, goes on; D then another key
// keeps it; any other key goes on to the editor with the file as it is, keeping the
// journal. s then saves what the editor shows.
TEST(RecoveryScreen, KeysAtTheNextStart) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    bool recovered;
    size_t journalsLeft;
  };
  const Case cases[] = {
      {"R", {"R"}, true, 0},
      {"r", {"r"}, true, 0},
      {"Russian К", {"\x8a"}, true, 0},
      {"Russian к", {"\xaa"}, true, 0},
      {"D then y", {"D", "y"}, false, 0},
      {"Russian в then Н", {"\xa2", "\x8d"}, false, 0},
      {"D then n, then another key", {"d", "n", "x"}, false, 1},
      {"another key", {"x"}, false, 1},
      {"Escape", {keys::kEscape}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecoveryScene scene;
    const Result<JournalContent> kept = crashOn(scene);
    StartingRun start("cat.bas");
    HeadlessRun& r = start.r;
    r.keys.idle(1);
    r.keys.mark([&] {
      const Screen& screen = r.machine.screen;
      EXPECT_EQ(screen.mode(), kTextMode);
      EXPECT_EQ(textAt(screen, 1, 1, static_cast<int>(recovery_texts::kRussian.heading.size())),
                recovery_texts::kRussian.heading);
      EXPECT_EQ(textAt(screen, 3, 1, 2 + static_cast<int>(scene.target().size())), "> " + scene.target());
      EXPECT_NE(textAt(screen, 3, 1, 80).find("  4 x 3"), std::string::npos);
      EXPECT_EQ(textAt(screen, 5, 1, static_cast<int>(recovery_texts::kRussian.keys.size())),
                recovery_texts::kRussian.keys);
    });
    for (const std::string& key : c.keys) r.keys.key(key).idle(1);
    r.keys.mark([&] {
      EXPECT_EQ(r.machine.screen.mode(), kMode320) << "the editor";
      EXPECT_EQ(r.run.history.unsavedChanges(), c.recovered);
    });
    r.keys.key("s").idle(1);
    EXPECT_EQ(r.start(), kScriptEnded);
    EXPECT_EQ(readFile("cat.bas"), c.recovered ? programText(kept.value().sprite) : kCat);
    EXPECT_EQ(scene.journals().size(), c.journalsLeft);
  }
}

// With the English option the screen's texts are English; the keys are the same.
TEST(RecoveryScreen, InEnglishWithTheEnglishOption) {
  const recovery_texts::Texts& english = recovery_texts::kEnglish;
  RecoveryScene scene;
  ASSERT_TRUE(crashOn(scene).ok());
  StartingRun start("cat.bas");
  HeadlessRun& r = start.r;
  r.run.language = Language::English;
  const auto line = [&](int row, std::string_view text) {
    return textAt(r.machine.screen, row, 1, static_cast<int>(text.size()));
  };
  r.keys.idle(1);
  r.keys.mark([&] {
    EXPECT_EQ(line(1, english.heading), english.heading);
    EXPECT_EQ(line(5, english.keys), english.keys);
  });
  r.keys.key("D").idle(1);
  r.keys.mark([&] { EXPECT_NE(textAt(r.machine.screen, 6, 1, 80).find(english.discard), std::string::npos); });
  r.keys.key("n").idle(1).key("R").idle(1);
  r.keys.mark([&] {
    EXPECT_EQ(r.machine.screen.mode(), kMode320) << "the editor";
    EXPECT_TRUE(r.run.history.unsavedChanges()) << "R recovered the journal";
  });
  EXPECT_EQ(r.start(), kScriptEnded);
}

// A plain qor lists the journals of every file, newest first; the arrow keys (the
// separate block's and the keypad's) move the mark, R recovers the marked one into the
// editor, to be saved under its file's path. Another key goes on to the dialog, which
// does not get it.
TEST(RecoveryScreen, PlainStartListsEveryFile) {
  RecoveryScene scene;
  writeFile("dog.bas", kCat);
  ASSERT_TRUE(crashOn(scene, "cat.bas").ok());
  // The journals' order is told by their times: dog's is the newer one.
  for (const fs::path& journal : scene.journals())
    fs::last_write_time(journal, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(crashOn(scene, "dog.bas").ok());
  const std::string dogPath = fs::canonical("dog.bas").string();
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> press;
    std::string recovers;  // "" for none
  };
  const Case cases[] = {
      {"R on the first", [](HeadlessBackend& keys) { keys.key("R"); }, dogPath},
      {"down, R", [](HeadlessBackend& keys) { keys.key(keys::kDown).idle(1).key("R"); }, scene.target()},
      {"keypad down, up, R",
       [](HeadlessBackend& keys) { keys.keypad(kTrapDown).idle(1).key(keys::kUp).idle(1).key("R"); }, dogPath},
      {"another key", [](HeadlessBackend& keys) { keys.key("7"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartingRun start("");
    HeadlessRun& r = start.r;
    r.keys.idle(1);
    r.keys.mark([&] {
      EXPECT_EQ(textAt(r.machine.screen, 3, 1, 2 + static_cast<int>(dogPath.size())), "> " + dogPath);
      EXPECT_EQ(textAt(r.machine.screen, 4, 1, 2 + static_cast<int>(scene.target().size())), "  " + scene.target());
    });
    c.press(r.keys);
    r.keys.idle(1);
    if (c.recovers.empty()) {
      r.keys.answer("4").answer("2").answer("").answer("").answer("").key("\r").idle(1);
      r.keys.mark([&] {
        EXPECT_EQ(r.run.params.SpriteWidth, 4) << "the key did not reach the dialog";
        EXPECT_EQ(scene.journals().size(), 2u);
      });
    } else {
      r.keys.mark([&] {
        EXPECT_EQ(r.keys.title(), "QOR - " + fs::path(c.recovers).filename().string() + " *");
        EXPECT_EQ(r.run.params.OutputFileName, c.recovers);
      });
    }
    EXPECT_EQ(r.start(), kScriptEnded);
  }
  EXPECT_EQ(readFile("dog.bas"), kCat);
}

// Without journals of ended runs nothing shows: the first key reaches the dialog.
TEST(RecoveryScreen, NoneWithoutJournals) {
  RecoveryScene scene;
  StartingRun start("");
  HeadlessRun& r = start.r;
  r.keys.answer("4").idle(1);
  r.keys.mark([&] { EXPECT_EQ(r.run.params.SpriteWidth, 4); });
  r.keys.answer("2").idle(1);
  EXPECT_EQ(r.start(), kScriptEnded);
}

// Another user's journal in the folder is never read.
TEST(Recovery, AnotherUsersJournalIsRefusedAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  RecoveryScene scene;
  const fs::path journal = scene.plantJournal(catJournal(scene.target()));
  ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
  const Qor recover({"--recover", "cat.bas"});
  EXPECT_EQ(recover.status, 2);
  EXPECT_EQ(recover.err, "qor: " + journal.string() + ": expected a journal of this user's own\n");
  EXPECT_EQ(readFile("cat.bas"), kCat);
}

// Root with another user's HOME (as sudo keeps it) makes nothing in that user's
// folders, nor through a link of theirs, nor through its own link into a folder of
// theirs: it keeps no journal and says so once.
TEST(Recovery, NoFolderInAnotherUsersHomeAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  constexpr int kNobody = 65534;
  struct Case {
    const char* what;
    // Sets up the home; gives the folder whose owner or link stops the folder's making.
    std::function<fs::path(const fs::path& home, const fs::path& theirs)> arrange;
    const char* says;
  };
  const Case cases[] = {
      {"their home",
       [](const fs::path& home, const fs::path&) {
         EXPECT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
         return home;
       },
       " belongs to another user"},
      {"their link",
       [](const fs::path& home, const fs::path& theirs) {
         fs::create_directories(home / ".local/state");
         fs::create_directory_symlink(theirs, home / ".local/state/qor");
         EXPECT_EQ(::lchown((home / ".local/state/qor").c_str(), kNobody, kNobody), 0);
         return home / ".local/state/qor";
       },
       " is a link of another user's"},
      {"root's link into their folder",
       [](const fs::path& home, const fs::path& theirs) {
         fs::create_directories(home / ".local/state");
         fs::create_directory_symlink(theirs, home / ".local/state/qor");
         return home / ".local/state/qor";
       },
       " belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder work, home, theirs;
    ASSERT_EQ(::chown(theirs.path.c_str(), kNobody, kNobody), 0);
    fs::permissions(theirs.path, fs::perms::all);
    const fs::path stops = c.arrange(home.path, theirs.path);
    const auto listing = [&] {
      std::vector<std::string> names;
      for (const fs::path& top : {home.path, theirs.path})
        for (const auto& entry : fs::recursive_directory_iterator(top)) names.push_back(entry.path().string());
      return names;
    };
    const std::vector<std::string> before = listing();
    const fs::path here = fs::current_path();
    fs::current_path(work.path);
    writeFile("cat.bas", kCat);
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string keptState = state ? state : "";
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home.path.c_str(), 1);
    HeadlessBackend painting;
    painting.idle(1).keys("++ ").idle(60);
    const Qor run({"cat.bas"}, painting);
    ::setenv("HOME", keptHome.c_str(), 1);
    if (state) ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
    fs::current_path(here);
    EXPECT_EQ(run.status, kScriptEnded);
    EXPECT_EQ(run.err, "qor: cannot keep recovery journals: " + stops.string() + c.says + "\n");
    EXPECT_EQ(listing(), before) << "their folders as they were";
  }
}

}  // namespace
}  // namespace qor::test
