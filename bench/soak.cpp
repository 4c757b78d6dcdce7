// A soak: a million random keys through the whole program on the headless backend,
// with the editor's invariants checked after every pass and every save read back, then
// every change undone and redone.
// Prints passes per second and peak memory; fails on the first fault.
// qor_soak [KEYS] [SEED]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "machine/machine.h"
#include "startend/program.h"
#include "testing/editor_checks.h"
#include "testing/test_support.h"

int main(int argc, char** argv) {
  const int keyCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  std::mt19937 random(seed);
  qor::test::TempFolder folder;
  qor::Run run;
  qor::test::InvariantBackend keys(run, true);
  qor::Machine machine(keys);
  qor::test::openEditor(keys, 60, 42, folder.file("soak.bas"));
  qor::test::addRandomKeys(keys, random, keyCount, 5000);
  const auto start = std::chrono::steady_clock::now();
  const int status = machine.run(qor::runProgram(machine, run));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("soak: %d keys, seed %u, 60 x 42 sprite: %d passes in %.2f s = %.0f passes/s, %d saves checked\n",
              keyCount, seed, keys.passes(), seconds, keys.passes() / seconds, keys.savesChecked());
  std::printf("soak: %zu changes in the history; the end pressed Ctrl+Z %d times and Ctrl+Y %d times\n",
              run.history.changeCount(), keys.undoPresses(), keys.redoPresses());
  std::printf("soak: peak memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  if (!keys.fault().empty() || status != qor::kScriptEnded) {
    std::printf("soak: FAULT (status %d): %s\n", status, keys.fault().c_str());
    return 1;
  }
  return 0;
}
