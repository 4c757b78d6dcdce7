// Hostile pictures are read or refused in bounded time and memory: text chunks by the
// thousand, image data that runs on after the last row, chunks that declare more than
// the file holds, the largest BMP, a progressive JPEG and a WebP of a huge canvas. Each
// is read in a child whose time and peak memory getrusage measures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "spritefile/picture_file.h"
#include "tests/spritefile/hostile_pictures.h"

namespace qor::test {
namespace {

struct Measure {
  double seconds = 0;
  long growthKiB = 0;  // how much the peak resident memory grew while the picture was read
  bool ok = false;
  char fault[200] = {};
};

// Reads the bytes made by make in a child process, measured there.
Measure measuredReading(const std::function<std::string()>& make) {
  int pipes[2];
  if (pipe(pipes) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    const std::string bytes = make();
    // The peak from here on: what making the bytes took is forgotten (Linux resets the
    // peak on "5" in clear_refs), and the resident memory now is where the peak starts.
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(statm);
    }
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", clear);
      std::fclose(clear);
    }
    rusage after{};
    const auto start = std::chrono::steady_clock::now();
    const Result<RgbaPicture> reading = readPicture(bytes);
    Measure measure;
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    measure.growthKiB = after.ru_maxrss - resident * (sysconf(_SC_PAGESIZE) >> 10);
    measure.ok = reading.ok();
    reading.reason().copy(measure.fault, sizeof measure.fault - 1);
    if (write(pipes[1], &measure, sizeof measure) != sizeof measure) _exit(1);
    _exit(0);
  }
  close(pipes[1]);
  Measure measure;
  const bool read = ::read(pipes[0], &measure, sizeof measure) == sizeof measure;
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return measure;
}

TEST(HostilePictures, AreReadOrRefusedInBoundedTimeAndMemory) {
  // The decoding cap twice over, and seconds to spare; the sanitizers' own bookkeeping
  // adds about as much memory, and their unoptimised build takes the time of 30.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long kMostKiB = 4 * (kLargestDecoding >> 10);
  constexpr double kMostSeconds = 30;
#else
  constexpr long kMostKiB = 2 * (kLargestDecoding >> 10);
  constexpr double kMostSeconds = 5;
#endif
  for (const HostilePicture& c : hostilePictures()) {
    const Measure measure = measuredReading(c.make);
    EXPECT_EQ(measure.ok, c.ok) << c.name << ": " << measure.fault;
    EXPECT_LT(measure.seconds, kMostSeconds) << c.name;
    EXPECT_LT(measure.growthKiB, kMostKiB) << c.name;
    std::printf("%s: %.3f s, %ld KiB more at the peak\n", c.name.c_str(), measure.seconds, measure.growthKiB);
  }
}

// The tag is found wherever it stands, before or after the image data.
TEST(HostilePictures, TheTagIsFoundBeforeOrAfterTheImageData) {
  const std::string compressed = pngRowsData();
  const std::string tag = pngChunk("tEXt", std::string("QOR\0background=3;x=a;y=b", 24));
  for (const bool before : {true, false}) {
    const std::string png = pngHeader(8, 8) + (before ? tag : "") + pngChunk("IDAT", compressed) + (before ? "" : tag) +
                            pngChunk("IEND", "");
    const Result<RgbaPicture> reading = readPicture(png);
    ASSERT_TRUE(reading.ok()) << reading.reason();
    EXPECT_EQ(reading.value().tag, "background=3;x=a;y=b") << (before ? "before" : "after");
  }
}

}  // namespace
}  // namespace qor::test
