// Writes the pictures the README shows, drawn by the headless backend:
// qor_screenshots FOLDER writes dialog.png, editor.png and closing.png there, each at
// the window's default size of 960 x 720; qor_screenshots --icon FILE [SIZE] writes the
// 64 x 64 desktop icon, or the same at SIZE x SIZE for a multiple of 64 (the page's
// icons).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "machine/machine.h"
#include "machine/palette.h"
#include "machine/render.h"
#include "spritefile/png.h"
#include "startend/program.h"
#include "testing/headless_backend.h"

namespace {

using qor::HeadlessBackend;

// The answers and the keys of a short session that draws a small sprite.
void typeSession(HeadlessBackend& keys, const std::string& folder) {
  keys.answer("16").answer("12").answer(folder + "/qor-screenshot.bas").answer("").answer("");
  keys.key("q");
  for (int i = 0; i < 38; ++i) keys.key("+");
  keys.key("b");
  for (int i = 0; i < 8; ++i) keys.key("+");
  keys.keys("f").keypad(qor::kTrapDown).keypad(qor::kTrapRight);
  keys.keys("llllllppppppf");
  for (int i = 0; i < 70; ++i) keys.key("+");
  keys.keypad(qor::kTrapLeft).keypad(qor::kTrapLeft).keypad(qor::kTrapDown).keys("r");
  keys.keypad(qor::kTrapLeft).keypad(qor::kTrapLeft).keypad(qor::kTrapDown).keypad(qor::kTrapDown).keys(" ");
  keys.keypad(qor::kTrapDown).keypad(qor::kTrapDown).keypad(qor::kTrapDown).keypad(qor::kTrapRight);
  keys.keypad(qor::kTrapRight).keypad(qor::kTrapRight);
  keys.key(",").idle(12);
}

// The picture as the window shows it at its default size: each pixel the nearest one
// of the screen, taken at the pixel's centre.
qor::Picture windowSized(const qor::Picture& screen) {
  constexpr int kWidth = 960, kHeight = 720;
  qor::Picture picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pixels.reserve(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int sx = (2 * x + 1) * screen.width / (2 * kWidth), sy = (2 * y + 1) * screen.height / (2 * kHeight);
      picture.pixels.push_back(screen.pixels[static_cast<size_t>(sy * screen.width + sx)]);
    }
  return picture;
}

bool shoot(const std::string& folder, const std::string& name, HeadlessBackend& keys) {
  qor::Machine machine(keys);
  qor::Run run;
  machine.run(qor::runProgram(machine, run));
  qor::Picture picture;
  qor::render(machine.screen, picture);
  const qor::Result<> written = qor::writePng(windowSized(picture), folder + "/" + name);
  if (!written.ok()) std::fprintf(stderr, "qor_screenshots: %s: %s\n", name.c_str(), written.reason().c_str());
  return written.ok();
}

// A 16 x 16 sprite, one letter a pixel: '.' black, 'g' grey, 'r' red, 'y' yellow, 'w' white.
constexpr const char* kIcon[16] = {
    "gggggggggggggggg", "g..............g", "g....yyyyyy....g", "g...yyyyyyyy...g",
    "g..yyrryyrryy..g", "g..yyrryyrryy..g", "g..yyyyyyyyyy..g", "g..yyyyyyyyyy..g",
    "g..yrryyyyrry..g", "g..yyrrrrrryy..g", "g...yyyyyyyy...g", "g....yyyyyy....g",
    "g..............g", "g.wwww.www.www.g", "g..............g", "gggggggggggggggg",
};

bool writeIcon(const std::string& path, int size) {
  const int scale = size / 64;
  qor::Picture picture;
  picture.width = picture.height = size;
  picture.pixels.resize(static_cast<size_t>(size * size));
  const auto& palette = qor::defaultPalette256();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int ix = x / scale, iy = y / scale;  // the pixel of the 64 x 64 icon
      const char c = kIcon[iy / 4][ix / 4];
      const int colour = c == 'g' ? 7 : c == 'r' ? 40 : c == 'y' ? 44 : c == 'w' ? 15 : 0;
      // The grid lines of the magnified cells, as in the editor.
      const bool gridLine = (ix % 4 == 0 || iy % 4 == 0) && c != 'g';
      picture.pixels[static_cast<size_t>(y * size + x)] = palette[gridLine ? 8 : colour];
    }
  }
  return qor::writePng(picture, path).ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--icon") {
    const int size = argc > 3 ? std::atoi(argv[3]) : 64;
    if (size < 64 || size % 64 != 0) {
      std::fprintf(stderr, "qor_screenshots: the icon's size is a multiple of 64, not %s\n", argv[3]);
      return 1;
    }
    return writeIcon(argv[2], size) ? 0 : 1;
  }
  const std::string folder = argc > 1 ? argv[1] : ".";
  HeadlessBackend dialog;
  dialog.answer("16").answer("12.5").answer("12").answer("sprite.bas").answer("xpos").keys("ypos");
  HeadlessBackend editor;
  typeSession(editor, folder);
  HeadlessBackend closing;
  typeSession(closing, folder);
  closing.key("\x1b").key("y");
  const bool ok = shoot(folder, "dialog.png", dialog) && shoot(folder, "editor.png", editor) &&
                  shoot(folder, "closing.png", closing);
  std::remove((folder + "/qor-screenshot.bas").c_str());
  return ok ? 0 : 1;
}
