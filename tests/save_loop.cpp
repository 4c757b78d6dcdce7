// qor_save_loop FOLDER COUNT: a whole run on the headless backend that fills a 60 x 42
// sprite and saves it COUNT times into FOLDER/sprite.bas, changing one pixel between
// two colours before each save: odd saves write version B, even ones version A.
// For the test that kills the program during saves.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/test_support.h"

int main(int argc, char** argv) {
  using namespace qor;
  if (argc != 3) {
    std::fprintf(stderr, "usage: qor_save_loop FOLDER COUNT\n");
    return 2;
  }
  const std::string file = std::string(argv[1]) + "/sprite.bas";
  const int count = std::atoi(argv[2]);
  test::HeadlessRun r;
  test::openEditor(r.keys, 60, 42, file).keys("+r");
  for (int i = 0; i < 59; ++i) r.keys.keypad(kTrapRight);
  for (int i = 0; i < 41; ++i) r.keys.keypad(kTrapDown);
  r.keys.keys(" ");
  for (int save = 1; save <= count; ++save) r.keys.keys(save % 2 == 1 ? "+ s" : "- s");
  return r.start() == kScriptEnded ? 0 : 1;
}
