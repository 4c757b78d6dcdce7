// The palette mapping: nearest colours in OKLab, dithering, transparency, shrinking to
// fit, and the sprite a picture makes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "machine/palette.h"
#include "spritefile/palette_mapping.h"
#include "spritefile/picture_fit.h"
#include "spritefile/picture_import.h"
#include "spritefile/sprite_tag.h"

namespace qor::test {
namespace {

// OKLab worked out here again in long double from the published matrices, without the
// program's tables.
std::array<long double, 3> referenceOklab(int r, int g, int b) {
  // Undoes the sRGB curve: a straight line near black, a power above it. Channel 188 gives about
  // 0.503 of full light, which is why half light is written as 188 further down.
  const auto linear = [](int channel) {
    const long double c = channel / 255.0L;
    return c <= 0.04045L ? c / 12.92L : std::pow((c + 0.055L) / 1.055L, 2.4L);
  };
  const long double R = linear(r), G = linear(g), B = linear(b);
  // The cube roots are taken after the first matrix and before the second, so the order of the
  // three stages matters; the result is lightness followed by the two colour axes.
  const long double l = std::cbrt(0.4122214708L * R + 0.5363325363L * G + 0.0514459929L * B);
  const long double m = std::cbrt(0.2119034982L * R + 0.6806995451L * G + 0.1073969566L * B);
  const long double s = std::cbrt(0.0883024619L * R + 0.2817188376L * G + 0.6299787005L * B);
  return {0.2104542553L * l + 0.7936177850L * m - 0.0040720468L * s,
          1.9779984951L * l - 2.4285922050L * m + 0.4505937099L * s,
          0.0259040371L * l + 0.7827717662L * m - 0.8086757660L * s};
}

// The distance of the colour to every palette colour.
std::array<long double, 256> referenceDistances(int r, int g, int b) {
  // Worked out on the first call and kept, since the random colour test calls this function 10000
  // times.
  static const auto palette = [] {
    std::array<std::array<long double, 3>, 256> lab;
    for (int i = 0; i < 256; ++i)
      lab[i] = referenceOklab(defaultPalette256()[i].r, defaultPalette256()[i].g, defaultPalette256()[i].b);
    return lab;
  }();
  const auto c = referenceOklab(r, g, b);
  std::array<long double, 256> distances;
  for (int i = 0; i < 256; ++i) {
    const auto& q = palette[i];
    // The squared distance is enough: leaving out the root does not change which colour is
    // nearest.
    distances[i] = (c[0] - q[0]) * (c[0] - q[0]) + (c[1] - q[1]) * (c[1] - q[1]) + (c[2] - q[2]) * (c[2] - q[2]);
  }
  return distances;
}

// The picture starts without held indices and without a tag, so a test that needs either sets it
// afterwards. A width or height of 0 gives no pixels at all.
RgbaPicture flat(int width, int height, Rgb colour, std::uint8_t alpha = 255) {
  RgbaPicture picture{width, height, {}, {}, ""};
  for (int i = 0; i < width * height; ++i)
    picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, alpha});
  return picture;
}

// Changes only the RGBA bytes. Indices the picture holds stay as they are, which the tests use to
// make a pixel transparent while it still has an index. The coordinates must lie inside the
// picture.
void setPixel(RgbaPicture& picture, int x, int y, Rgb colour, std::uint8_t alpha = 255) {
  std::uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
  p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = alpha;
}

TEST(PaletteMapping, RandomColoursTakeTheBruteForceNearest) {
  // The fixed seed gives the same colours on every run, so a failure can be repeated.
  std::mt19937 random(2024);
  int differing = 0;
  for (int i = 0; i < 10000; ++i) {
    const int r = static_cast<int>(random() % 256), g = static_cast<int>(random() % 256),
              b = static_cast<int>(random() % 256);
    const std::array<long double, 256> distances = referenceDistances(r, g, b);
    // Starting at 0 and replacing only on a strictly smaller distance leaves the lowest index
    // among equal colours.
    int best = 0;
    for (int index = 1; index < 256; ++index)
      if (distances[index] < distances[best]) best = index;
    const int got = nearestIndex(
        oklabOf({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)}));
    // Only a tie closer than double precision may go either way.
    if (got != best && std::fabs(distances[got] - distances[best]) > 1e-12L) {
      ++differing;
      ADD_FAILURE() << r << "," << g << "," << b << " took " << got << ", not " << best;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PaletteMapping, EveryPaletteColourTakesTheLowestIndexOfItsEquals) {
  const auto& palette = defaultPalette256();
  for (int index = 0; index < 256; ++index) {
    // The search ends at index itself at the latest, so it needs no bound. Colours that occur more
    // than once in the palette must map to their first place.
    int lowest = 0;
    while (!(palette[lowest] == palette[index])) ++lowest;
    EXPECT_EQ(nearestIndex(oklabOf(palette[index])), lowest) << index;
  }
  EXPECT_EQ(nearestIndex(oklabOf(palette[16])), 0) << "black is colour 0 and 16";
}

TEST(PaletteMapping, HeldIndicesStayAndTransparencyIsBelowHalf) {
  RgbaPicture picture = flat(4, 1, {0, 0, 0});
  // All four pixels are black, so 16, 0 and 255 can only come out if the held indices are used
  // instead of a colour search. The last pixel holds 7 but gets alpha 127, and transparency wins
  // over the held index. No kind of dithering may change this.
  picture.indices = {16, 0, 255, 7};
  setPixel(picture, 3, 0, {0, 0, 0}, 127);
  for (const Dither dither : {Dither::None, Dither::Ordered, Dither::Diffusion})
    EXPECT_EQ(paletteIndices(picture, dither), (std::vector<int>{16, 0, 255, kTransparent}));
  RgbaPicture rgb = flat(3, 1, defaultPalette256()[40]);
  // Alpha 128 is the lowest value that counts as opaque, so this white pixel maps to 15, while the
  // next one, with alpha 0, becomes kTransparent.
  setPixel(rgb, 1, 0, {255, 255, 255}, 128);
  setPixel(rgb, 2, 0, {255, 255, 255}, 0);
  EXPECT_EQ(paletteIndices(rgb, Dither::None), (std::vector<int>{40, 15, kTransparent}));
}

// The mean colour of a mapped area in linear light, one channel.
double meanLinear(const std::vector<int>& indices, int channel) {
  // Averages light and not the stored channel values, because dithered pixels blend as light. The
  // indices must be real palette indices, without kTransparent, and there must be at least one.
  double sum = 0;
  for (const int index : indices) {
    const Rgb c = defaultPalette256()[index];
    sum += linearOf(channel == 0 ? c.r : channel == 1 ? c.g : c.b);
  }
  return sum / static_cast<double>(indices.size());
}

TEST(PaletteMapping, DitheringMixesNeighboursTowardsAColourThePaletteLacks) {
  // Without dithering all 1024 pixels take one and the same index, which the count below checks.
  // That makes the plain result the error that dithering has to improve on.
  const Rgb between{200, 100, 40};
  const RgbaPicture picture = flat(32, 32, between);
  const std::vector<int> plain = paletteIndices(picture, Dither::None);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), plain[0]), 32 * 32);
  for (const Dither dither : {Dither::Ordered, Dither::Diffusion}) {
    SCOPED_TRACE(static_cast<int>(dither));
    const std::vector<int> mixed = paletteIndices(picture, dither);
    // More than 32 of the 1024 pixels must differ from the first one, so a few stray pixels do not
    // pass as dithering.
    EXPECT_GT(std::count_if(mixed.begin(), mixed.end(), [&](int i) { return i != mixed[0]; }), 32);
    for (int channel = 0; channel < 3; ++channel) {
      const std::uint8_t wanted = channel == 0 ? between.r : channel == 1 ? between.g : between.b;
      // Every channel's mean must come at least as near to the wanted light as the undithered one
      // does. The 1e-9 allows for rounding where both errors are equal.
      EXPECT_LT(std::fabs(meanLinear(mixed, channel) - linearOf(wanted)),
                std::fabs(meanLinear(plain, channel) - linearOf(wanted)) + 1e-9)
          << "channel " << channel;
    }
  }
  // A colour the palette has comes out as it is.
  const RgbaPicture exact = flat(8, 8, defaultPalette256()[100]);
  // An exact palette colour leaves no error to spread, so diffusion must not disturb any of the 64
  // pixels.
  EXPECT_EQ(paletteIndices(exact, Dither::Diffusion), std::vector<int>(64, 100));
}

TEST(PictureFit, SizesKeepTheAspectRatio) {
  struct Case {
    int width, height;
    PictureSize fitted;
  };
  // Pictures that already fit keep their size. Others shrink by the tighter side, and the other
  // side is rounded to the nearest pixel: 1920 x 1080 gives 1080 * 60 / 1920 = 33.75, so 34, and
  // 61 x 42 gives 41.3, so 41. A side never drops below 1, as 5000 x 1 shows.
  const Case cases[] = {{60, 42, {60, 42}}, {1, 1, {1, 1}},     {61, 42, {60, 41}},  {1920, 1080, {60, 34}},
                        {10, 100, {4, 42}}, {5000, 1, {60, 1}}, {120, 84, {60, 42}}, {1, 5000, {1, 42}}};
  for (const Case& c : cases)
    EXPECT_EQ(fittedSize(c.width, c.height, 60, 42), c.fitted) << c.width << " x " << c.height;
}

TEST(PictureFit, AreasAverageInLinearLightWeightedByAlpha) {
  // Black and white on the left; red and transparent green on the right.
  RgbaPicture picture = flat(4, 2, {0, 0, 0});
  for (int y = 0; y < 2; ++y) {
    // Using y for both coordinates puts white on the diagonal, so the left 2 x 2 area is half
    // white and half black.
    setPixel(picture, y, y, {255, 255, 255});
    setPixel(picture, 2, y, {255, 0, 0});
    setPixel(picture, 3, y, {0, 255, 0}, 0);
  }
  // Each of the two result pixels covers a 2 x 2 area. On the right, two of four pixels are
  // opaque, so alpha is 255 / 2 = 127.5, rounded to 128, while the red stays at its full 255.
  const RgbaPicture shrunk = fitPicture(picture, 2, 1);
  ASSERT_EQ(shrunk.width, 2);
  ASSERT_EQ(shrunk.height, 1);
  // Black and white average to half the light, which sRGB writes as 188, not 128.
  EXPECT_EQ(std::vector<std::uint8_t>(shrunk.rgba.begin(), shrunk.rgba.begin() + 4),
            (std::vector<std::uint8_t>{188, 188, 188, 255}));
  // The transparent green adds no colour, only half the alpha.
  EXPECT_EQ(std::vector<std::uint8_t>(shrunk.rgba.begin() + 4, shrunk.rgba.end()),
            (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

TEST(SpriteTag, NamesOfAnyBytesReadBackAndOtherTextIsNoTag) {
  // The names contain the tag's own separators, the percent sign of its escapes, spaces, control
  // characters and high bytes. A name that looks like an escape, "%41", must come back as those
  // three characters and not as "A".
  const std::vector<std::pair<std::string, std::string>> names = {
      {"x", "y"}, {"a;y=b", "%41"}, {"x=1", ";"}, {" pos x ", "\x8F\xAE\xE1"}, {"%", "\t\x7F"}};
  for (const auto& [x, y] : names) {
    const Sprite sprite{1, 1, x, y, 200, {0}};
    const auto tag = readSpriteTag(spriteTag(sprite));
    ASSERT_TRUE(tag) << spriteTag(sprite);
    EXPECT_EQ(tag->background, 200);
    EXPECT_EQ(tag->xName, x);
    EXPECT_EQ(tag->yName, y);
  }
  EXPECT_EQ(spriteTag(Sprite{1, 1, "px", "py", 7, {0}}), "background=7;x=px;y=py");
  // Each text breaks one rule: a background above 255 or below 0, an empty name, an extra field,
  // fields out of order, a cut-off escape, or no tag at all. The reader accepts the exact form
  // only, so foreign text in a picture is not taken for a tag.
  for (const char* text : {"", "background=256;x=a;y=b", "background=-1;x=a;y=b", "background=1;x=;y=b",
                           "background=1;x=a;y=b;z=c", "background=1;y=b;x=a", "background=1;x=%4;y=b", "QOR"})
    EXPECT_FALSE(readSpriteTag(text)) << text;
}

TEST(PictureImport, BackgroundAndNamesComeFromTheChoicesTheTagOrThePicture) {
  // The top row is all colour 2 and the lower row is 4, 4, 1. Colour 2 thus has three pixels to
  // the two of colour 4 and becomes the background.
  RgbaPicture picture = flat(3, 2, defaultPalette256()[4]);
  setPixel(picture, 0, 0, defaultPalette256()[2]);
  setPixel(picture, 1, 0, defaultPalette256()[2]);
  setPixel(picture, 2, 0, defaultPalette256()[2]);
  setPixel(picture, 2, 1, defaultPalette256()[1]);
  // With no transparent pixel: 2 and 4 are as frequent, and the lower wins.
  Result<PictureImport> plain = spriteOfPicture(picture, {});
  ASSERT_TRUE(plain.ok()) << plain.reason();
  EXPECT_EQ(plain.value().sprite, (Sprite{3, 2, "x", "y", 2, {2, 2, 2, 4, 4, 1}}));
  // From here one pixel is transparent and is filled with whichever background is in force: 4 from
  // the tag, then 9 from the choices. The third number in the expected pixels shows it.
  setPixel(picture, 2, 0, {0, 0, 0}, 0);
  picture.tag = "background=4;x=left;y=top";
  EXPECT_EQ(spriteOfPicture(picture, {}).value().sprite, (Sprite{3, 2, "left", "top", 4, {2, 2, 4, 4, 4, 1}}));
  // Explicit choices override the tag, which is still set on the picture, for the background and
  // both names.
  ImportChoices choices;
  choices.background = 9;
  choices.xName = "u";
  choices.yName = "v";
  EXPECT_EQ(spriteOfPicture(picture, choices).value().sprite, (Sprite{3, 2, "u", "v", 9, {2, 2, 9, 4, 4, 1}}));
}

TEST(PictureImport, RefusesPicturesThatCannotBeSprites) {
  struct Case {
    int width, height;
    ImportChoices choices;
    std::string fault;
  };
  ImportChoices ambiguous;
  // A line break inside a variable name is what makes this pair ambiguous.
  ambiguous.xName = "a\nb";
  ambiguous.yName = "y";
  ImportChoices fit;
  fit.fit = true;
  // The first two sizes pass the limit by one column and by one row. Shrinking cannot help a
  // picture with no pixels, so 0 x 5 is refused even with fit, while 61 x 43 with fit succeeds,
  // which shows as an empty reason.
  const Case cases[] = {
      {61, 42, {}, "expected a picture of at most 60 x 42 pixels, not 61 x 42 (--fit shrinks it)"},
      {60, 43, {}, "expected a picture of at most 60 x 42 pixels, not 60 x 43 (--fit shrinks it)"},
      {0, 5, fit, "expected a picture of at least one pixel"},
      {2, 2, ambiguous, "expected variable names that read only one way"},
      {61, 43, fit, ""},
  };
  for (const Case& c : cases) {
    const Result<PictureImport> import = spriteOfPicture(flat(c.width, c.height, {1, 2, 3}), c.choices);
    EXPECT_EQ(import.reason(), c.fault) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace qor::test

namespace qor::test {
namespace {

// The background a picture with transparent pixels takes, found the long way: of the
// indices no opaque pixel has, the one whose nearest opaque colour is farthest.
int farthestUnused(const std::set<int>& used) {
  // Stays -1 if every index is used. With nothing used, each candidate keeps the distance 1e9, and
  // the strict comparison leaves index 0.
  int best = -1;
  double farthest = -1;
  for (int c = 0; c < 256; ++c) {
    if (used.count(c)) continue;
    double nearest = 1e9;
    // An unused index with the same colour as a used one gets distance 0 here: once 0 is used, 16
    // is just as black and cannot win while any other colour is farther away. On equal distances
    // the lower index stays.
    for (const int u : used)
      nearest = std::min(nearest, distance2(oklabOf(defaultPalette256()[c]), oklabOf(defaultPalette256()[u])));
    if (nearest > farthest) farthest = nearest, best = c;
  }
  return best;
}

TEST(PictureImport, TransparentPixelsTakeABackgroundNoOpaquePixelHas) {
  // One picture and what its import must give; undrawn is the number of opaque pixels that end up
  // in the background colour.
  struct Case {
    std::string name;
    std::vector<int> opaque;  // the palette colour of each opaque pixel; the rest are transparent
    std::optional<int> chosen;
    int background;  // -1: farthestUnused of the opaque colours
    int undrawn;
    bool held = false;  // the picture holds its indices (colours 0 and 16, both black, apart)
  };
  std::vector<int> all(256);
  for (int i = 0; i < 256; ++i) all[i] = i;
  // Two extra pixels of 43 make it the most frequent colour, with three pixels against one for
  // each of the others.
  std::vector<int> allAndMore = all;
  allAndMore.insert(allAndMore.end(), {43, 43});
  // With all 256 colours in use no free index is left, so the background falls back to 43 and its
  // three opaque pixels count as undrawn. A chosen background of 43 is taken even though two
  // opaque pixels have it, and those two are counted as well.
  const Case cases[] = {
      {"an orange coin", {43, 43, 42, 6, 0}, {}, -1, 0},
      {"greys", {7, 8, 15, 24, 31}, {}, -1, 0},
      {"nothing opaque", {}, {}, 0, 0},
      {"every colour: the most frequent", allAndMore, {}, 43, 3, true},
      {"--background wins", {43, 43, 42}, 43, 43, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row by row, 20 a row; the transparent pixels' own colour is junk.
    const int count = static_cast<int>(c.opaque.size()), height = (count + 3) / 20 + 1;
    RgbaPicture picture = flat(20, height, {255, 0, 255}, 0);
    for (int i = 0; i < count; ++i) setPixel(picture, i % 20, i / 20, defaultPalette256()[c.opaque[i]]);
    // Found by colour alone, 16 would map to 0 and look unused. Holding the indices keeps the two
    // blacks apart, so every index really is in use. The transparent pixels hold index 0, and
    // their alpha must still decide.
    if (c.held) {
      picture.indices.assign(picture.rgba.size() / 4, 0);
      std::copy(c.opaque.begin(), c.opaque.end(), picture.indices.begin());
    }
    ImportChoices choices;
    choices.background = c.chosen;
    const Result<PictureImport> import = spriteOfPicture(picture, choices);
    ASSERT_TRUE(import.ok()) << import.reason();
    const int background = c.background >= 0 ? c.background : farthestUnused({c.opaque.begin(), c.opaque.end()});
    EXPECT_EQ(import.value().sprite.background, background);
    EXPECT_TRUE(import.value().transparentPixels);
    EXPECT_EQ(import.value().undrawnOpaque, c.undrawn);
    // The pixels after the opaque ones are the transparent ones, and all must have taken the
    // background.
    for (int i = count; i < 20 * height; ++i) EXPECT_EQ(import.value().sprite.pixels[i], background);
  }
  // Without transparent pixels the most frequent colour stays, and nothing is told.
  const Result<PictureImport> opaque = spriteOfPicture(flat(2, 2, defaultPalette256()[43]), {});
  // Here four opaque pixels do have the background's colour, yet the undrawn count stays 0,
  // because it is kept only for pictures with transparent pixels.
  EXPECT_EQ(opaque.value().sprite.background, 43);
  EXPECT_FALSE(opaque.value().transparentPixels);
  EXPECT_EQ(opaque.value().undrawnOpaque, 0);
}

}  // namespace
}  // namespace qor::test
