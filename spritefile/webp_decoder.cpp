/*
 * Decodes a WebP picture, or the first frame of an animation, into RGBA on a canvas of the full
 * picture size. The size is checked before the pixel memory is taken. A still picture goes to the
 * decoder as the whole file, an animation as the frame the demuxer finds, and both then share one
 * decoding call.
 */
#include "spritefile/webp_decoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace qor {
namespace {

// Lets unique_ptr free the demuxer on each way out, early returns included.
struct DeleteDemuxer {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

Failure broken(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return Failure{"expected a whole WebP picture (the file ends before the picture does)"};
    case VP8_STATUS_UNSUPPORTED_FEATURE: return Failure{"expected a WebP picture of a kind libwebp reads"};
    case VP8_STATUS_OUT_OF_MEMORY: return Failure{"expected a picture that there is memory to read"};
    default: return Failure{"expected a whole WebP picture (its data is broken)"};
  }
}

}  // namespace

Result<RgbaPicture> decodeWebp(std::string_view bytes, const SizeCheck& check) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPBitstreamFeatures features;
  if (const VP8StatusCode status = WebPGetFeatures(data, bytes.size(), &features); status != VP8_STATUS_OK)
    return broken(status);
  // The whole canvas for an animation: the size a viewer shows.
  if (Result<> allowed = check(static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height));
      !allowed.ok())
    return allowed.failure();
  WebPData whole{data, bytes.size()};
  const std::uint8_t* frame = data;
  size_t frameSize = bytes.size();
  int left = 0, top = 0;
  std::unique_ptr<WebPDemuxer, DeleteDemuxer> demuxer;
  if (features.has_animation) {
    demuxer.reset(WebPDemux(&whole));
    WebPIterator first;
    // Frame numbers start at 1; 0 would ask for the last frame.
    if (!demuxer || !WebPDemuxGetFrame(demuxer.get(), 1, &first))
      return Failure{"expected a WebP animation with a whole first frame"};
    // The fragment points into the input bytes, so it outlasts the release of the iterator below.
    frame = first.fragment.bytes;
    frameSize = first.fragment.size;
    left = first.x_offset;
    top = first.y_offset;
    WebPDemuxReleaseIterator(&first);
  }
  RgbaPicture picture;
  picture.width = features.width;
  picture.height = features.height;
  const size_t stride = static_cast<size_t>(picture.width) * 4;
  // New bytes are zero, so the canvas around a smaller frame stays transparent.
  picture.rgba.resize(stride * picture.height);
  // The frame straight into its place on the canvas; the demuxer has checked that it
  // lies within the canvas.
  std::uint8_t* place = picture.rgba.data() + static_cast<size_t>(top) * stride + static_cast<size_t>(left) * 4;
  // On a 10 x 8 canvas with the frame at (2, 3), place is 3 x 40 + 8 = 128 bytes in and 320 - 128
  // = 192 remain.
  const size_t room = picture.rgba.size() - static_cast<size_t>(place - picture.rgba.data());
  if (!WebPDecodeRGBAInto(frame, frameSize, place, room, static_cast<int>(stride))) {
    // libwebp says only that it failed: a file shorter than its RIFF header says ended early.
    const std::uint64_t declared =
        bytes.size() >= 8 ? (data[4] | data[5] << 8 | data[6] << 16 | std::uint64_t{data[7]} << 24) + 8 : 0;
    // The RIFF size leaves out its own 8-byte header: a field of 100 means 108 bytes, so a 90-byte
    // file ended early.
    return broken(bytes.size() < declared ? VP8_STATUS_NOT_ENOUGH_DATA : VP8_STATUS_BITSTREAM_ERROR);
  }
  return picture;
}

}  // namespace qor
