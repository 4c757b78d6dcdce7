// qor_journal_kill_driver FILE SEED: qor FILE on a headless keyboard that keeps the
// window's time (a key read that finds no key waits a frame of 1/60 s), claiming FILE
// as the window does. Change k (1, 2, ...) fills the whole sprite with colour k, after
// a pause of 40 to 90 frames (longer than the journal's delay); once it is made, "k MS" (the wall clock in
// milliseconds) goes to standard output. For the test that kills runs at random moments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "startend/program.h"
#include "startend/recovery.h"
#include "testing/test_support.h"

namespace {

class PacedKeyboard : public qor::test::MarkedBackend {
 public:
  using MarkedBackend::idle;
  std::uint64_t milliseconds() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void idle(const qor::Screen& screen, qor::Pace pace) override {
    MarkedBackend::idle(screen, pace);
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
};

long long wallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qor;
  if (argc != 3) {
    std::fprintf(stderr, "usage: qor_journal_kill_driver FILE SEED\n");
    return 2;
  }
  PacedKeyboard keys;
  Machine machine(keys);
  Run run;
  std::vector<std::string> notices;
  if (!prepareRun(argv[1], run, readPictureFile).ok() || !claimFile(argv[1], run, notices).ok()) return 2;
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
  keys.idle(2);
  for (int k = 1; k <= 250; ++k) {
    keys.idle(std::uniform_int_distribution<int>(40, 90)(random));
    keys.keys("+b");
    keys.mark([k] {
      std::printf("%d %lld\n", k, wallMs());
      std::fflush(stdout);
    });
  }
  return machine.run(runProgram(machine, run)) == kScriptEnded ? 0 : 1;
}
