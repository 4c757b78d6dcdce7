/*
 * Turns GIF bytes held in memory into RGBA pixels through giflib, which pulls its input from a
 * Source by way of readBytes. decodeGif walks the records in file order, noting the transparent
 * colour from extensions until the first image descriptor. It then has the frame's size checked,
 * reads the colour indices and maps them through the colour table. A giflib error on the way
 * leaves through broken, which words the reason from the Source's position and the error code.
 */
#include "spritefile/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qor {
namespace {

struct Source {
  std::string_view bytes;
  size_t at = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int length) {
  Source& source = *static_cast<Source*>(gif->UserData);
  // Cut to what is left, so at never passes the end; a short count tells giflib that the data ran
  // out.
  const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), source.bytes.size() - source.at);
  std::memcpy(out, source.bytes.data() + source.at, count);
  source.at += count;
  return static_cast<int>(count);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Why giflib stopped: the end of the file, or giflib's own reason.
Failure broken(const Source& source, int error) {
  const char* reason = GifErrorString(error);
  return Failure{"expected a whole GIF picture (" +
                 (source.at == source.bytes.size() ? std::string("the file ends before the picture does")
                  : reason                         ? std::string(reason)
                                                   : "giflib error " + std::to_string(error)) +
                 ")"};
}

// The transparent colour that a graphic control extension names, or -1.
int transparentOf(GifFileType* gif, int code, GifByteType* data, int transparent) {
  // data[0] is the block's length, so data[4] is read only when the block has four bytes or more;
  // bit 0 of data[1] says whether the index counts.
  if (code == GRAPHICS_EXT_FUNC_CODE && data && data[0] >= 4 && (data[1] & 1)) transparent = data[4];
  // The remaining sub-blocks must be read through before the next record can be. A failure gives
  // -2, as -1 already means no transparent colour.
  while (data)
    if (DGifGetExtensionNext(gif, &data) == GIF_ERROR) return -2;
  return transparent;
}

// The frame's colour indices, row by row, interlaced rows put in their places.
bool readIndices(GifFileType* gif, int width, int height, std::vector<GifPixelType>& indices) {
  indices.resize(static_cast<size_t>(width) * height);
  const auto readRow = [&](int y) {
    return DGifGetLine(gif, &indices[static_cast<size_t>(y) * width], width) != GIF_ERROR;
  };
  if (!gif->Image.Interlace) {
    for (int y = 0; y < height; ++y)
      if (!readRow(y)) return false;
    return true;
  }
  // The file holds interlaced rows in four passes: with 10 rows they arrive as 0, 8, then 4, then
  // 2, 6, then 1, 3, 5, 7, 9.
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass])
      if (!readRow(y)) return false;
  return true;
}

}  // namespace

Result<RgbaPicture> decodeGif(std::string_view bytes, const SizeCheck& check) {
  Source source{bytes};
  int error = 0;
  const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, readBytes, &error));
  if (!gif) return broken(source, error);
  int transparent = -1;
  for (GifRecordType type;;) {
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return broken(source, gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Failure{"expected a GIF picture with a frame"};
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* data = nullptr;
      if (DGifGetExtension(gif.get(), &code, &data) == GIF_ERROR ||
          (transparent = transparentOf(gif.get(), code, data, transparent)) == -2)
        return broken(source, gif->Error);
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return broken(source, gif->Error);
  const int width = gif->Image.Width, height = gif->Image.Height;
  // Comes before readIndices, which allocates width times height entries.
  if (Result<> allowed = check(static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
      !allowed.ok())
    return allowed.failure();
  // The frame's own colour table goes before the one shared by the whole file.
  const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
  if (!map) return Failure{"expected a GIF picture with a colour table"};
  std::vector<GifPixelType> indices;
  if (!readIndices(gif.get(), width, height, indices)) return broken(source, gif->Error);
  RgbaPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.reserve(indices.size() * 4);
  for (const GifPixelType index : indices) {
    // An index past the end of the table becomes black instead of reading beyond it.
    const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
    picture.rgba.insert(picture.rgba.end(),
                        {c.Red, c.Green, c.Blue, static_cast<std::uint8_t>(index == transparent ? 0 : 255)});
  }
  static_assert(sizeof(GifColorType) == 3, "colours are packed RGB triples");
  // The indices are moved out only here, after the loop above has finished with them.
  if (holdsPaletteIndices(&map->Colors[0].Red, map->ColorCount, sizeof(GifColorType)))
    picture.indices = std::move(indices);
  return picture;
}

}  // namespace qor
