// Saves on FUSE file systems, which lack calls that the save's first ways use (unnamed
// files, fallocate, permissions, locks): the dialog's probe and every save take the
// next way down, so a name the probe takes is a name the save writes. The folders are
// mounted by fuse_save_test.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "testing/test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

const std::string kSaved = "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n";
const std::string kSavedAgain =
    "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n"
    "PSET ( 1 +x, 0 +y), 3 \r\n";

std::vector<fs::path> fuseFolders() {
  std::vector<fs::path> folders;
  const char* given = std::getenv("QOR_FUSE_FOLDERS");
  std::stringstream list(given ? given : "");
  for (std::string folder; std::getline(list, folder, ':');)
    if (!folder.empty()) folders.emplace_back(folder);
  return folders;
}

bool showsFailed(const HeadlessRun& r) { return glyphsAt(r.machine.screen, 22, 33, 6, 40) == "FAILED"; }

// A new name, an old file and (where the file system has them) a hard-linked file of
// 2,000 bytes, each saved twice in one run: the dialog takes the name and both saves
// write the file whole.
TEST(OnFuse, ProbeAndSavesAgree) {
  const std::vector<fs::path> folders = fuseFolders();
  if (folders.empty()) GTEST_SKIP() << "run by fuse_save_test.sh";
  for (const fs::path& folder : folders) {
    for (const char* kind : {"new", "old", "hard-linked"}) {
      SCOPED_TRACE(folder.string() + ": " + kind);
      const std::string path = (folder / (std::string(kind) + ".bas")).string(), other = path + ".link";
      const std::string kindName = kind;
      if (kindName != "new") writeFile(path, std::string(2000, 'o'));
      if (kindName == "hard-linked") {
        std::error_code error;
        fs::create_hard_link(path, other, error);
        if (error) continue;  // FAT has no hard links
      }
      HeadlessRun r;
      openEditor(r.keys, 2, 1, path).keys("+++ s");
      int checked = 0;
      r.keys.mark([&] {
        EXPECT_EQ(r.run.params.OutputFileName, path) << "the probe took the name";
        EXPECT_FALSE(showsFailed(r)) << r.keys.title();
        EXPECT_EQ(readFile(path), kSaved);
        ++checked;
      });
      r.keys.keypad(kTrapRight).keys(" s");
      r.keys.mark([&] {
        EXPECT_FALSE(showsFailed(r)) << r.keys.title();
        EXPECT_EQ(readFile(path), kSavedAgain);
        if (kindName == "hard-linked") {
          EXPECT_EQ(readFile(other), kSavedAgain);
        }
        ++checked;
      });
      EXPECT_EQ(r.start(), kScriptEnded);
      EXPECT_EQ(checked, 2);
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".qor-save"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace qor::test
