/*
 * Reads and writes pictures as binary PPM files and lists where a capture differs from the picture
 * it should show. Pixels lie row by row from the top in the files and in Picture, and compare
 * relies on that order for its indexes. It asks Letterbox which expected pixel belongs at each
 * captured one, so the two pictures may differ in size. File faults are thrown; differences are
 * returned.
 */
#include "tests/xvfb/capture_compare.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/sdl/letterbox.h"

namespace qor::scenario {
namespace {

// The next number of a PPM header, skipping blanks and comments.
int headerNumber(const std::string& data, size_t& at) {
  // Loops because more blanks or another comment may follow a comment.
  for (;;) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
      continue;
    }
    break;
  }
  if (at >= data.size() || !std::isdigit(static_cast<unsigned char>(data[at])))
    throw std::runtime_error("bad PPM header");
  int value = 0;
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) {
    value = value * 10 + (data[at++] - '0');
    // Checked after each digit, so value is at most 1,000,000 before the next multiplication and
    // cannot overflow an int.
    if (value > 1'000'000) throw std::runtime_error("bad PPM header");
  }
  return value;
}

}  // namespace

void writePpm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  for (const Rgb& pixel : picture.pixels) out << pixel.r << pixel.g << pixel.b;
  // The flush pushes out buffered bytes, so a failed open and a failed write are both caught here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

Picture readPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6') throw std::runtime_error(path + " is not a binary PPM");
  size_t at = 2;
  Picture picture;
  picture.width = headerNumber(data, at);
  picture.height = headerNumber(data, at);
  if (headerNumber(data, at) != 255) throw std::runtime_error(path + ": only 8-bit PPM is read");
  // Exactly one is skipped, as the first pixel byte may itself look like a blank.
  ++at;  // the one blank after the header
  // Widened before multiplying: two sides of 1,000,000 would overflow an int.
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (data.size() < at + 3 * count) throw std::runtime_error(path + " is cut short");
  picture.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    picture.pixels[i] = {static_cast<std::uint8_t>(data[at]), static_cast<std::uint8_t>(data[at + 1]),
                         static_cast<std::uint8_t>(data[at + 2])};
    at += 3;
  }
  return picture;
}

std::vector<Mismatch> compare(const Picture& capture, const Picture& expected) {
  const Letterbox area = Letterbox::of(capture.width, capture.height);
  std::vector<Mismatch> mismatches;
  for (int wy = 0; wy < capture.height; ++wy) {
    for (int wx = 0; wx < capture.width; ++wx) {
      // Outside the letterbox area, expected keeps its initial value, and the bars are compared
      // with that.
      Mismatch m{wx, wy};
      // The far edges are exclusive: x 10 with width 100 covers columns 10 to 109.
      if (wx >= area.x && wx < area.x + area.width && wy >= area.y && wy < area.y + area.height) {
        m.x = Letterbox::shownAt(wx - area.x, expected.width, area.width);
        m.y = Letterbox::shownAt(wy - area.y, expected.height, area.height);
        m.expected = expected.pixels[static_cast<size_t>(m.y * expected.width + m.x)];
      }
      m.shown = capture.pixels[static_cast<size_t>(wy * capture.width + wx)];
      if (m.shown != m.expected) mismatches.push_back(m);
    }
  }
  return mismatches;
}

}  // namespace qor::scenario
