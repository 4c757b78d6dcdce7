// qor_rewrite_once FILE: qor FILE on the headless backend, as the window claims it (a
// recovery journal kept), fills the whole sprite with colour 1 and saves once, then
// ends. For the test that kills a save that rewrites the file in place.
#include <cstdio>
#include <string>

#include "spritefile/picture_file.h"
#include "startend/open_file.h"
#include "startend/recovery.h"
#include "testing/test_support.h"

int main(int argc, char** argv) {
  using namespace qor;
  if (argc != 2) {
    std::fprintf(stderr, "usage: qor_rewrite_once FILE\n");
    return 2;
  }
  test::HeadlessRun r;
  std::vector<std::string> notices;
  if (!prepareRun(argv[1], r.run, readPictureFile).ok() || !claimFile(argv[1], r.run, notices).ok()) return 2;
  r.keys.keys("+b").key("s");
  return r.start() == kScriptEnded ? 0 : 1;
}
