// How long qor --import takes, from the picture file to the written sprite program: a
// 60 x 42 RGB PNG of random colours, and a 1920 x 1080 photo-like picture with --fit,
// as a PNG and as a JPEG; and how long the reader takes over hostile pictures, per
// MiB of the file.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "spritefile/picture_file.h"
#include "startend/command_line.h"
#include "tests/spritefile/hostile_pictures.h"

namespace qor {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs at the same time apart. Both benchmarks get the same
// folder and each removes it at its end, so it is created anew on every call.
fs::path benchFolder() {
  const fs::path folder = fs::temp_directory_path() / ("qor-import-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// Expects rgb to hold width * height * 3 bytes, rows from the top with no padding: the row stride
// of 0 lets libpng work it out from the width.
void writeRgbPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image image;
  // libpng needs the whole struct zeroed before the version is set, its opaque pointer included.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

int import(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "qor");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const auto noWindow = []() -> Result<std::unique_ptr<Backend>> { return Failure{"no window in a benchmark"}; };
  return runCommandLine(static_cast<int>(arguments.size()), argv.data(), noWindow, out, err);
}

void BM_ImportSpritePng(benchmark::State& state) {
  const fs::path folder = benchFolder(), picture = folder / "sprite.png", program = folder / "sprite.bas";
  std::mt19937 random(11);
  std::vector<std::uint8_t> rgb(60 * 42 * 3);
  for (std::uint8_t& channel : rgb) channel = static_cast<std::uint8_t>(random());
  writeRgbPng(picture, 60, 42, rgb);
  // The picture is written before the loop, so the time covers the import alone.
  for (auto _ : state)
    if (import({"--import", picture.string(), program.string()}) != 0) state.SkipWithError("the import failed");
  fs::remove_all(folder);
}

// Smooth light and colour over a 1920 x 1080 frame, with grain: what a photo's pixels
// are like, as RGB.
std::vector<std::uint8_t> photoPixels() {
  std::mt19937 random(12);
  std::normal_distribution<double> grain(0, 6);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(1920 * 1080 * 3);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      const double u = x / 1920.0, v = y / 1080.0;
      const double channels[3] = {200 * u + 40 * std::sin(9 * v), 160 * v + 60 * std::cos(7 * u),
                                  120 + 100 * std::sin(5 * (u + v))};
      for (const double c : channels)
        rgb.push_back(static_cast<std::uint8_t>(std::clamp(c + grain(random), 0.0, 255.0)));
    }
  return rgb;
}

void BM_ImportPhotoWithFit(benchmark::State& state) {
  const fs::path folder = benchFolder(), picture = folder / "photo.png", program = folder / "photo.bas";
  writeRgbPng(picture, 1920, 1080, photoPixels());
  state.counters["file bytes"] = static_cast<double>(fs::file_size(picture));
  for (auto _ : state)
    if (import({"--import", picture.string(), program.string(), "--fit"}) != 0)
      state.SkipWithError("the import failed");
  fs::remove_all(folder);
}

// The same photo as a JPEG of quality 90, as a camera or a browser saves it.
void BM_ImportJpegPhotoWithFit(benchmark::State& state) {
  const fs::path folder = benchFolder(), picture = folder / "photo.jpg", program = folder / "photo.bas";
  const std::vector<std::uint8_t> rgb = photoPixels();
  test::TestPicture photo{1920, 1080, {}};
  for (size_t i = 0; i < rgb.size(); i += 3) photo.rgba.insert(photo.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  std::ofstream(picture, std::ios::binary) << test::jpegOf(photo, 90, false);
  state.counters["file bytes"] = static_cast<double>(fs::file_size(picture));
  for (auto _ : state)
    if (import({"--import", picture.string(), program.string(), "--fit"}) != 0)
      state.SkipWithError("the import failed");
  fs::remove_all(folder);
}

// The reader over each hostile picture: "s/MiB" is its time per MiB of the file, which
// must stay small for the worst of them.
void BM_ReadHostilePicture(benchmark::State& state) {
  const test::HostilePicture& hostile = test::hostilePictures()[static_cast<size_t>(state.range(0))];
  const std::string bytes = hostile.make();
  state.SetLabel(hostile.name);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Result<RgbaPicture> reading = readPicture(bytes);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reading.ok() != hostile.ok) state.SkipWithError(reading.reason().c_str());
  }
  state.counters["s/MiB"] =
      seconds / static_cast<double>(state.iterations()) / (static_cast<double>(bytes.size()) / (1 << 20));
}

BENCHMARK(BM_ImportSpritePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPhotoWithFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJpegPhotoWithFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostilePicture)
    ->DenseRange(0, static_cast<int>(test::hostilePictures().size()) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qor
