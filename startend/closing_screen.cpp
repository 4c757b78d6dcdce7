/*
 * Draws the closing screen as text and a filled outline, waits for one key, then clears the screen
 * and ends the machine with 0. The heading lines go first, then the outline and its fill, and last
 * the name at row 20.
 */
#include "startend/closing_screen.h"

#include <array>
#include <string>

namespace qor {
namespace {

// The logo: one closed outline of 14 segments, a badge notched at the top, bottom and
// right, inside (200, 50)-(440, 150).
constexpr std::array<std::array<int, 2>, 14> kLogo = {{
    {220, 55},
    {300, 50},
    {320, 75},
    {340, 50},
    {420, 55},
    {440, 90},
    {425, 100},
    {440, 110},
    {420, 145},
    {340, 150},
    {320, 125},
    {300, 150},
    {220, 145},
    {200, 100},
}};
constexpr int kLogoInsideX = 320, kLogoInsideY = 100;

}  // namespace

Task<void> showClosingScreen(Machine& machine) {
  Screen& screen = machine.screen;
  screen.setMode(kMode640);
  screen.clear();
  screen.setTextColour(1);
  screen.print(std::string(34, ' ') + "D.R. QOR", true);
  screen.print("A sprite editor for the 320 x 200, 256-colour screen, saving BASIC programs.", true);
  screen.print("Made at the D.R. software workshop.", true);
  screen.setTextColour(9);
  screen.print(std::string(26, ' ') + "Press any key to Exit!  ", true);
  for (size_t i = 0; i < kLogo.size(); ++i) {
    const auto& from = kLogo[i];
    // The remainder joins the last corner to the first: at i = 13 the line runs from (200, 100) to
    // (220, 55).
    const auto& to = kLogo[(i + 1) % kLogo.size()];
    screen.line(from[0], from[1], to[0], to[1], 1);
  }
  // The fill needs the outline already closed, or it would spread past the badge.
  screen.floodFill(kLogoInsideX, kLogoInsideY, 1, 1);
  screen.locate(20, 30);
  screen.setTextColour(1);
  screen.print("D.R. SOFTWARE", true);
  screen.locateRow(22);
  screen.setTextColour(0);
  co_await machine.waitForKey();
  screen.clear();
  machine.end(0);
}

}  // namespace qor
