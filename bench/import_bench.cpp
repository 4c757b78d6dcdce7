// How long qor --import takes, from the picture file to the written sprite program: a
// 60 x 42 RGB PNG of random colours, and a 1920 x 1080 photo-like RGB PNG with --fit.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include "startend/command_line.h"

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

// Runs the command line inside this process and returns its status. The vector is taken by value
// because argv needs writable characters, and "qor" goes in first because the pointers lead into
// the strings: a later insert could leave them dangling.
int import(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "qor");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const auto noWindow = [](std::string&) -> std::unique_ptr<Backend> { return nullptr; };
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

void BM_ImportPhotoWithFit(benchmark::State& state) {
  const fs::path folder = benchFolder(), picture = folder / "photo.png", program = folder / "photo.bas";
  // Smooth light and colour over the frame, with grain: what a photo's pixels are like.
  std::mt19937 random(12);
  std::normal_distribution<double> grain(0, 6);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(1920 * 1080 * 3);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      // u and v run from 0 to just under 1. At the top left both are 0, which gives red 0, green
      // 60 and blue 120 before the grain.
      const double u = x / 1920.0, v = y / 1080.0;
      const double channels[3] = {200 * u + 40 * std::sin(9 * v), 160 * v + 60 * std::cos(7 * u), 120 + 100 * std::sin(5 * (u + v))};
      // Grain can push a channel below 0 or above 255, and converting such a double to a byte is
      // undefined, hence the clamp first.
      for (const double c : channels) rgb.push_back(static_cast<std::uint8_t>(std::clamp(c + grain(random), 0.0, 255.0)));
    }
  writeRgbPng(picture, 1920, 1080, rgb);
  state.counters["file bytes"] = static_cast<double>(fs::file_size(picture));
  for (auto _ : state)
    if (import({"--import", picture.string(), program.string(), "--fit"}) != 0) state.SkipWithError("the import failed");
  fs::remove_all(folder);
}

BENCHMARK(BM_ImportSpritePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPhotoWithFit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qor
