// docs/architecture.md lists the pass's steps by their names, in order: the list is
// the pass itself.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "editor/pass.h"

namespace qor {
namespace {

// The names in backquotes on the table row of the stage, after the stage's own name.
std::vector<std::string> stepsListed(const std::string& doc, const std::string& stage) {
  std::istringstream lines(doc);
  const std::string start = "| `" + stage + "` |";
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(start)) continue;
    const std::string steps = line.substr(start.size());
    const std::regex quoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(steps.begin(), steps.end(), quoted); it != std::sregex_iterator(); ++it)
      names.push_back((*it)[1]);
  }
  return names;
}

TEST(PassDoc, TheDocsListIsThePass) {
  std::ifstream file(std::string(QOR_SOURCE_DIR) + "/docs/architecture.md");
  ASSERT_TRUE(file) << "docs/architecture.md cannot be read";
  std::ostringstream doc;
  doc << file.rdbuf();
  std::vector<std::string> listed = stepsListed(doc.str(), "StatusStage");
  const std::vector<std::string> clamp = stepsListed(doc.str(), "ClampAndRedraw");
  ASSERT_FALSE(clamp.empty());
  EXPECT_EQ(clamp.front(), kClampAndRedraw);
  listed.insert(listed.end(), clamp.begin(), clamp.end());
  std::vector<std::string> pass;
  for (const PassStep& step : editorPass()) pass.emplace_back(step.name);
  EXPECT_EQ(listed, pass);
}

}  // namespace
}  // namespace qor
