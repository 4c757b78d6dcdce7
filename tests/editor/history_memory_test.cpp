// The undo history's memory: a cap past which the oldest changes go first, and a
// failed allocation that costs a key, never the run or the sprite.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <vector>

#include "editor/sprite_history.h"
#include "testing/test_support.h"

namespace qor::test {
namespace {

constexpr int kWidth = 60;

// The change that paints column `column` of a 60 x 42 sprite in `colour`, over cells
// whose colours `cells` holds (and updates).
void paintColumn(SpriteHistory& history, std::vector<int>& cells, int column, int colour) {
  history.record({{column, 0, column, 41}, colour, 0, 0}, kWidth,
                 [&](int index) { return cells[static_cast<size_t>(index)]; });
  for (int row = 0; row < 42; ++row) cells[static_cast<size_t>(row * kWidth + column)] = colour;
}

// Past the cap the oldest changes go and the memory kept stays under it; the changes
// left undo in order back to the oldest one kept, which leaves its own old colours.
TEST(HistoryMemory, OldestChangesGoPastTheCap) {
  constexpr std::size_t kCap = 64 << 10;
  SpriteHistory history(kCap);
  std::vector<int> cells(kWidth * 42, 0);
  std::vector<std::vector<int>> before;  // the cells before each change
  for (int i = 0; i < 2000; ++i) {
    before.push_back(cells);
    paintColumn(history, cells, i % kWidth, 1 + i % 200);
    EXPECT_LE(history.memoryKept(), kCap);
  }
  history.markSaved();
  const std::size_t kept = history.changeCount();
  EXPECT_LT(kept, 2000u);
  EXPECT_GT(kept, 100u);
  for (std::size_t undone = 1; history.canUndo(); ++undone) {
    history.undo([&](int index, int colour) { cells[static_cast<size_t>(index)] = colour; });
    ASSERT_EQ(cells, before[2000 - undone]) << "undo " << undone;
  }
  EXPECT_TRUE(history.unsavedChanges());
}

// A saved state whose changes went with the cap can never be undone back to: the
// Sprite differs from it whatever is undone.
TEST(HistoryMemory, SavedStateDroppedByTheCapIsNeverReachedAgain) {
  SpriteHistory history(8 << 10);
  std::vector<int> cells(kWidth * 42, 0);
  paintColumn(history, cells, 0, 5);
  history.markSaved();
  for (int i = 0; i < 500; ++i) paintColumn(history, cells, 1 + i % 59, 1 + i % 2);
  while (history.canUndo()) {
    history.undo([](int, int) {});
    EXPECT_TRUE(history.unsavedChanges());
  }
}

// The process short of memory: its address space limited to what it uses plus a
// little, then a run that fills rectangles until allocations fail. Every failure is a
// line on standard error and the run goes on to the end of its keys; the sprite shows
// the last fill that was carried out.
// Limits the process's address space to what it takes now and a little more.
bool limitAddressSpace() {
  std::FILE* status = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  const bool read = status && std::fscanf(status, "%lu", &pages) == 1;
  if (status) std::fclose(status);
  const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64 << 10);
  const rlimit space{limit, limit};
  return read && ::setrlimit(RLIMIT_AS, &space) == 0;
}

TEST(HistoryMemory, RunGoesOnWhenAllocationsFail) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory takes more than any limit leaves";
#endif
  TempFolder folder;
  const std::string messagesPath = folder.file("messages");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Its messages to a file the test reads.
    std::FILE* messages = std::fopen(messagesPath.c_str(), "w");
    if (!messages || ::dup2(::fileno(messages), 2) < 0) ::_exit(3);
    HeadlessRun r;
    openEditor(r.keys, 60, 42, "/nonexistent/cat.bas");
    bool limited = false;
    int fills = 0;
    // The keys of one fill at a time, so that they take no memory the history could
    // have: a rectangle two cells wide down the whole sprite, 42 runs of cells a change.
    std::function<void()> next = [&] {
      if (fills == 20) limited = limitAddressSpace();
      if (++fills > 3000) return;
      r.keys.keys(fills % 2 ? "+" : "-").key("r").keypad(kTrapRight);
      for (int k = 0; k < 41; ++k) r.keys.keypad(kTrapDown);
      r.keys.keys(" ").keypad(kTrapLeft);
      for (int k = 0; k < 41; ++k) r.keys.keypad(kTrapUp);
      r.keys.mark(next);
    };
    r.keys.mark(next);
    const int ended = r.start();
    ::_exit(ended == kScriptEnded && limited && fills > 3000 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string messages = readFile(messagesPath);
  EXPECT_NE(messages.find("qor: out of memory: the last key was not carried out; the sprite is as it was\n"),
            std::string::npos)
      << "no allocation failed: " << messages;
}

}  // namespace
}  // namespace qor::test
