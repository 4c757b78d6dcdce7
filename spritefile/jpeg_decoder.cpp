#include "spritefile/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <memory>

namespace qor {
namespace {

struct Stop {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  std::string reason;
};

// Back to decodeJpeg with the reason; nothing that needs its destructor run lies
// between here and there.
[[noreturn]] void stop(j_common_ptr info, const char* reason) {
  Stop& failure = *reinterpret_cast<Stop*>(info->err);
  failure.reason = reason;
  std::longjmp(failure.jump, 1);
}

[[noreturn]] void onError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  stop(info, message);
}

// A warning that the data ran out ends the reading: libjpeg would fill the rest with
// grey. Other warnings (extra bytes between markers) are passed over.
void onMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) stop(info, "the file ends before the picture does");
}

void onProgress(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  static const std::string tooMany = "more than " + std::to_string(kMostJpegScans) + " scans";
  if (decompress->input_scan_number > kMostJpegScans) stop(info, tooMany.c_str());
}

// CMYK into RGB, in place, alpha opaque; Adobe's writers store the inks inverted.
void rgbOfCmyk(std::vector<std::uint8_t>& pixels, bool inverted) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    if (!inverted)
      for (size_t c = 0; c < 4; ++c) pixels[i + c] = static_cast<std::uint8_t>(255 - pixels[i + c]);
    const unsigned k = pixels[i + 3];
    for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * k + 127) / 255);
    pixels[i + 3] = 255;
  }
}

struct Decompress {
  jpeg_decompress_struct info{};
  ~Decompress() { jpeg_destroy_decompress(&info); }
};

}  // namespace

Result<RgbaPicture> decodeJpeg(std::string_view bytes, const SizeCheck& check) {
  RgbaPicture picture;
  Stop failure;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = onProgress;
  // Whatever is made between here and a jump back stays reachable from these.
  auto decompress = std::make_unique<Decompress>();
  jpeg_decompress_struct& info = decompress->info;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = onError;
  failure.manager.emit_message = onMessage;
  if (setjmp(failure.jump)) return Failure{"expected a whole JPEG picture (" + failure.reason + ")"};
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kLargestDecoding);
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (Result<> allowed = check(info.image_width, info.image_height); !allowed.ok()) return allowed.failure();
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  const size_t stride = static_cast<size_t>(picture.width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &picture.rgba[info.output_scanline * stride];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  if (cmyk) rgbOfCmyk(picture.rgba, info.saw_Adobe_marker);
  return picture;
}

}  // namespace qor
