#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qor::test {

// The 320 x 200 screen of mode 13, one colour index a pixel, row by row.
struct ModeScreen {
  static constexpr int kWidth = 320, kHeight = 200;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, 0);
  int at(int x, int y) const { return pixels[static_cast<size_t>(y * kWidth + x)]; }
};

// Runs a BASIC program of the statements the sprite forms use, and no others: SCREEN
// 13, LINE (a, b)-(c, d), colour, BF, PSET (a, b), colour, FOR ... TO ... and NEXT,
// READ, DATA, RESTORE to a label, labels (each once), a one-line IF ... THEN, and assignment; the
// expressions are whole numbers, variables, + and -. Lines carry no line numbers and
// are at most 255 characters long, and a name is at most 40. Variables are told apart
// in any case and must be set before they are used; variables holds those set before
// the program starts. Drawing off the screen is a fault. Returns "" or the fault,
// "line N: ...".
std::string runBasic(std::string_view program, ModeScreen& screen, const std::map<std::string, int>& variables);

}  // namespace qor::test
