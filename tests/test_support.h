#pragma once
#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"

namespace qor::test {

// A whole run of the program on the headless backend.
struct HeadlessRun {
  HeadlessBackend keys;
  Machine machine{keys};
  Run run;
  int status = -1;

  // Runs the program until its script is used up or it ends; returns the status.
  int start();
  // Writes the screen as a PNG beside the test's output, for a person to look at.
  void saveScreen(const std::string& name) const;
};

// The text of a row's cells from column `from`, `count` characters (the text mode).
std::string textAt(const Screen& screen, int row, int from, int count);

// A fresh empty folder for a test's files, removed when the object goes.
struct TempFolder {
  std::filesystem::path path;
  TempFolder();
  ~TempFolder();
  std::string file(const std::string& name) const { return (path / name).string(); }
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace qor::test
