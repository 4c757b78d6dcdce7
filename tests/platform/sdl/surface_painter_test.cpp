// The window's painting into its surface: the picture scaled nearest-neighbour into
// the 4:3 letterbox, black bars around it, and after the first paint only the
// rectangles that show a change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/surface_painter.h"

namespace qor::sdl {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The format settles how many bytes a pixel takes. If SDL can't create the surface the pointer is
// null, and unique_ptr then skips the deleter.
SurfacePtr makeSurface(int width, int height, Uint32 format) {
  return {SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format), &SDL_FreeSurface};
}

// The generator's sequence is fixed by the seed, and a braced list is evaluated left to right, so
// a seed gives the same picture on each run.
Picture randomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Picture picture{width, height, std::vector<Rgb>(static_cast<size_t>(width * height))};
  for (Rgb& pixel : picture.pixels)
    pixel = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random())};
  return picture;
}

// Rows are stepped by pitch, since SDL may pad them. The copy avoids an unaligned read of 3-byte
// pixels, and bytes it doesn't fill stay zero, so the value compares with what SDL_MapRGB returns.
Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
  const int bytes = surface->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes,
              static_cast<size_t>(bytes));
  return value;
}

// The first pixel of the surface that is not what the window shows of the picture,
// described; "" when all are.
std::string paintFault(const SDL_Surface* surface, const Picture& picture) {
  const Letterbox area = Letterbox::of(surface->w, surface->h);
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) {
      // Stays black for a pixel outside the letterbox, so the bars are checked as strictly as the
      // picture.
      Rgb want{0, 0, 0};
      // Picture coordinates count from the letterbox's corner. With 320 columns shown over 960,
      // surface column 3 of the area shows picture column 3 * 320 / 960 = 1.
      if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height)
        want = picture.pixels[static_cast<size_t>(Letterbox::shownAt(y - area.y, picture.height, area.height) *
                                                      picture.width +
                                                  Letterbox::shownAt(x - area.x, picture.width, area.width))];
      // The wanted colour is packed into the surface's format rather than the pixel unpacked, so
      // the low bits RGB565 drops are dropped on both sides.
      if (pixelAt(surface, x, y) != SDL_MapRGB(surface->format, want.r, want.g, want.b)) {
        std::ostringstream out;
        out << "(" << x << ", " << y << ") should show " << int(want.r) << " " << int(want.g) << " " << int(want.b);
        return out.str();
      }
    }
  return "";
}

// The tiles in which two pictures of one size differ, as the rendered picture marks them.
TileChanges changesBetween(const Picture& before, const Picture& after) {
  TileChanges changes;
  changes.reset(after.width, after.height, false);
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (before.pixels[static_cast<size_t>(y * after.width + x)] !=
          after.pixels[static_cast<size_t>(y * after.width + x)])
        changes.mark(x / TileChanges::kTile, y / TileChanges::kTile);
  return changes;
}

TileChanges allTiles(const Picture& picture) {
  TileChanges changes;
  changes.reset(picture.width, picture.height, true);
  return changes;
}

// The right and bottom edges are outside: a rectangle at x 0 with width 48 holds columns 0 to 47.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Every window size shows the whole picture exactly, in 4, 3 and 2 bytes a pixel.
TEST(SurfacePainter, PaintsTheLetterboxedPicture) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{960, 720}, {1001, 600}, {641, 851}, {320, 240}, {333, 251}, {1920, 1080}, {3840, 2160}};
  const Picture pictures[] = {randomPicture(320, 200, 1), randomPicture(640, 400, 2), randomPicture(640, 200, 3)};
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565};
  for (const Uint32 format : formats)
    for (const Size size : sizes)
      for (const Picture& picture : pictures) {
        SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << ", " << picture.width << " x "
                                        << picture.height << " in " << size.width << " x " << size.height);
        auto surface = makeSurface(size.width, size.height, format);
        ASSERT_TRUE(surface);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 1, 2, 3));  // not black
        SurfacePainter painter;
        std::vector<SDL_Rect> changed;
        painter.paint(picture, allTiles(picture), surface.get(), changed);
        EXPECT_EQ(paintFault(surface.get(), picture), "");
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_TRUE(changed[0].x == 0 && changed[0].y == 0 && changed[0].w == size.width &&
                    changed[0].h == size.height);
      }
}

// After the first paint, a changed picture is painted in the rectangles that show
// its changes, small ones for small changes; an unchanged one paints nothing.
TEST(SurfacePainter, PaintsOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // changed pixels of the 320 x 200 picture
    int largestArea;                          // of all rectangles together, in surface pixels
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"one pixel", {{100, 50}}, 48 * 48 * 4},
      {"two far apart", {{0, 0}, {319, 199}}, 2 * 48 * 48 * 4},
      {"a short line", {{200, 180}, {201, 180}, {202, 180}, {203, 180}}, 2 * 48 * 48 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture before = randomPicture(320, 200, 4);
    Picture after = before;
    for (auto [x, y] : c.pixels) after.pixels[static_cast<size_t>(y * 320 + x)] = {255, 255, 255};
    auto surface = makeSurface(960, 720, SDL_PIXELFORMAT_RGB888);
    SurfacePainter painter;
    std::vector<SDL_Rect> changed;
    painter.paint(before, allTiles(before), surface.get(), changed);
    auto shownBefore = makeSurface(960, 720, SDL_PIXELFORMAT_RGB888);
    SDL_BlitSurface(surface.get(), nullptr, shownBefore.get(), nullptr);
    changed.clear();
    painter.paint(after, changesBetween(before, after), surface.get(), changed);
    EXPECT_EQ(paintFault(surface.get(), after), "");
    long long area = 0;
    for (const SDL_Rect& r : changed) area += static_cast<long long>(r.w) * r.h;
    EXPECT_LE(area, c.largestArea);
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 960; ++x)
        if (pixelAt(surface.get(), x, y) != pixelAt(shownBefore.get(), x, y)) {
          bool covered = false;
          for (const SDL_Rect& r : changed) covered = covered || inside(r, x, y);
          ASSERT_TRUE(covered) << "(" << x << ", " << y << ") changed outside the rectangles sent";
        }
  }
}

// A picture of another size, a surface of another size and a forgotten surface are
// painted whole.
TEST(SurfacePainter, PaintsWholeWhenSizesChangeOrTheSurfaceIsForgotten) {
  const Picture editor = randomPicture(320, 200, 5), text = randomPicture(640, 400, 6);
  auto small = makeSurface(960, 720, SDL_PIXELFORMAT_RGB888), large = makeSurface(1280, 960, SDL_PIXELFORMAT_RGB888);
  SurfacePainter painter;
  std::vector<SDL_Rect> changed;
  painter.paint(editor, allTiles(editor), small.get(), changed);
  const auto whole = [&](const SDL_Surface* surface) {
    return changed.size() == 1 && changed[0].w == surface->w && changed[0].h == surface->h;
  };
  changed.clear();
  painter.paint(text, allTiles(text), small.get(), changed);
  EXPECT_TRUE(whole(small.get())) << "another picture size";
  EXPECT_EQ(paintFault(small.get(), text), "");
  changed.clear();
  painter.paint(text, TileChanges{}, large.get(), changed);
  EXPECT_TRUE(whole(large.get())) << "another surface";
  EXPECT_EQ(paintFault(large.get(), text), "");
  SDL_FillRect(large.get(), nullptr, 0);
  painter.forget();
  changed.clear();
  painter.paint(text, TileChanges{}, large.get(), changed);
  EXPECT_TRUE(whole(large.get())) << "forgotten";
  EXPECT_EQ(paintFault(large.get(), text), "");
}

}  // namespace
}  // namespace qor::sdl
