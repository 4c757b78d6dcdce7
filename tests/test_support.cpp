/*
 * Runs the whole program on a headless machine for tests, and gives them screen text, PNG
 * pictures, raw file contents and a temporary folder that goes with its object.
 */
#include "tests/test_support.h"

#include <fstream>
#include <random>
#include <sstream>

#include "platform/png.h"
#include "startend/program.h"

namespace qor::test {

int HeadlessRun::start() {
  status = runProgram(machine, run);
  return status;
}

void HeadlessRun::saveScreen(const std::string& name) const {
  Picture picture;
  render(machine.screen, picture);
  writePng(picture, name + ".png");
}

std::string textAt(const Screen& screen, int row, int from, int count) {
  std::string text;
  // Columns count from 1 and the text stops at the last one: with 80 columns, from 78 and count 5
  // give three characters.
  for (int c = from; c < from + count && c <= screen.columns(); ++c) text += static_cast<char>(screen.cell(row, c).ch);
  return text;
}

TempFolder::TempFolder() {
  std::random_device random;
  path = std::filesystem::temp_directory_path() / ("qor-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights come back first, since a folder left read-only would keep its entries; errors are
  // dropped so the destructor does not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace qor::test
