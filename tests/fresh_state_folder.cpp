// Every test starts with a recovery folder of its own, so that no journal another test
// left (a run cut off by its script's end keeps one) shows on a later run's start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FreshStateFolder : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    // Inside the folder the suite was given, or the temporary one where that cannot be.
    for (const std::filesystem::path& base : {given_, std::filesystem::temp_directory_path()}) {
      if (base.empty()) continue;
      std::error_code ignored;
      std::filesystem::create_directories(base, ignored);
      std::string pattern = (base / "test.XXXXXX").string();
      if (!::mkdtemp(pattern.data())) continue;
      folder_ = pattern;
      break;
    }
    ::setenv("XDG_STATE_HOME", folder_.c_str(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path given_ = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
  std::string folder_;
};

const bool kListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStateFolder);
  return true;
}();

}  // namespace
