/*
 * Turns the bytes of a BMP file into RGBA pixels, rows from the top. decodeBmp first has
 * readLayout check the headers and gather sizes, masks and offsets in a Layout, which the later
 * steps rely on without checking again. Pixels of 16 bits or more go straight to RGBA through one
 * Channel per colour; smaller ones become indices first, plain or run-length, and are then looked
 * up in the colour table. A refusal at any step comes back as a Failure instead of a picture.
 */
#include "spritefile/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace qor {
namespace {

constexpr unsigned kPlain = 0, kRunLength8 = 1, kRunLength4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr size_t kFileHeader = 14;

// Reads little-endian numbers at a byte offset. Nothing here checks the offset, so callers compare
// with the size first. The cast in at8 keeps bytes above 127 from turning negative.
struct Bytes {
  std::string_view bytes;
  unsigned at8(size_t at) const { return static_cast<std::uint8_t>(bytes[at]); }
  unsigned at16(size_t at) const { return at8(at) | at8(at + 1) << 8; }
  std::uint32_t at32(size_t at) const { return at16(at) | static_cast<std::uint32_t>(at16(at + 2)) << 16; }
};

// One colour channel of a pixel value: where its bits are, and their values widened to
// 8 bits by rounding (v x 255 / (2^n - 1)), from a table for channels of up to 16 bits.
class Channel {
 public:
  // For the mask 0x03E0 the shift is 5 and top_ is 31, so the table gets 32 entries. A wider
  // channel than 16 bits gets no table and is computed pixel by pixel.
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    top_ = (std::uint64_t{1} << std::popcount(mask)) - 1;
    if (top_ <= 0xFFFF)
      for (std::uint64_t v = 0; v <= top_; ++v) levels_.push_back(widened(v));
  }
  bool present() const { return mask_ != 0; }
  std::uint8_t of(std::uint32_t pixel) const {
    const std::uint64_t v = (pixel & mask_) >> shift_;
    // The test for presence must come first: an absent channel has no table either, and widened
    // would divide by a top_ of 0.
    return !present() ? 0 : levels_.empty() ? widened(v) : levels_[v];
  }

 private:
  // Adding half the divisor rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The sum
  // needs 64 bits for wide channels.
  std::uint8_t widened(std::uint64_t v) const { return static_cast<std::uint8_t>((v * 255 + top_ / 2) / top_); }
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint64_t top_ = 0;
  std::vector<std::uint8_t> levels_;
};

// What the headers say about the pixels.
struct Layout {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  unsigned bits = 0, compression = kPlain;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  bool alphaMask = false;                // the alpha mask is the file's (or may be, for plain 32 bits)
  // Offsets count from the start of the file; colours is the number of table entries, and
  // paletteEntry the bytes each one takes.
  size_t paletteAt = 0, paletteEntry = 4, colours = 0, pixelsAt = 0;
};

Failure whole(const std::string& what) { return Failure{"expected a whole BMP picture (" + what + ")"}; }

// The layout that the file header and the bitmap header give, or the refusal.
Result<Layout> readLayout(const Bytes& in, const SizeCheck& check) {
  Layout layout;
  const size_t size = in.bytes.size();
  // The 16 bytes reach to the end of the bit count at h + 14, which is read whatever size the
  // header claims.
  if (size < kFileHeader + 16) return whole("the file ends in its header");
  const std::uint32_t headerSize = in.at32(kFileHeader);
  if (size < kFileHeader + headerSize) return whole("the file ends in its header");
  const size_t h = kFileHeader;
  const bool core = headerSize == 12;
  // The core header holds 16-bit unsigned sizes and three-byte colours, so its rows can't be
  // marked as running from the top.
  if (core) {
    layout.width = in.at16(h + 4);
    layout.height = in.at16(h + 6);
    layout.bits = in.at16(h + 10);
    layout.paletteEntry = 3;
  } else {
    layout.width = static_cast<std::int32_t>(in.at32(h + 4));
    const std::int64_t height = static_cast<std::int32_t>(in.at32(h + 8));
    layout.topDown = height < 0;
    // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart in 32 bits.
    layout.height = height < 0 ? -height : height;
    layout.bits = in.at16(h + 14);
    // Fields past the end of a short header keep their defaults: plain pixels, and 0 colours,
    // which later means a full table.
    if (headerSize >= 20) layout.compression = in.at32(h + 16);
    if (headerSize >= 36) layout.colours = in.at32(h + 32);
  }
  if (layout.width < 0)
    return Failure{"expected a BMP picture of a positive width, not " + std::to_string(layout.width)};
  // Asked before anything is allocated, with the height already freed of its sign.
  if (Result<> allowed = check(static_cast<std::uint64_t>(layout.width), static_cast<std::uint64_t>(layout.height));
      !allowed.ok())
    return allowed.failure();
  // OS/2's second header numbers its own compressions: 3 and 4 are Huffman and 24-bit runs.
  const bool os2 = headerSize == 16 || headerSize == 64;
  const unsigned compression = layout.compression;
  const bool fields = !os2 && (compression == kBitFields || compression == kAlphaBitFields);
  const bool known = compression == kPlain || fields || (compression == kRunLength8 && layout.bits == 8) ||
                     (compression == kRunLength4 && layout.bits == 4);
  if (!known)
    return Failure{"expected a BMP picture of plain, run-length or bit-field pixels, not compression " +
                   std::to_string(compression) + " at " + std::to_string(layout.bits) + " bits"};
  const unsigned b = layout.bits;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
    return Failure{"expected a BMP picture of 1, 2, 4, 8, 16, 24 or 32 bits a pixel, not " + std::to_string(b)};
  if (fields && b != 16 && b != 32)
    return Failure{"expected bit fields in a BMP picture of 16 or 32 bits, not " + std::to_string(b)};
  size_t after = kFileHeader + headerSize;
  if (fields) {
    // The masks stand in the header from its version 2 on, else right after it.
    const size_t count = headerSize >= 56 ? 4 : headerSize >= 52 ? 3 : compression == kAlphaBitFields ? 4 : 3;
    // Both places come to byte 54 for a 40-byte header and for those of 52 bytes or more. Only in
    // the first case do the masks lie outside the header, so three of them move after from 54 to
    // 66.
    const size_t at = headerSize >= 52 ? h + 40 : after;
    if (headerSize < 52) after += count * 4;
    if (size < at + count * 4) return whole("the file ends in its bit fields");
    for (size_t i = 0; i < count; ++i) layout.masks[i] = in.at32(at + i * 4);
    layout.alphaMask = count == 4 && layout.masks[3] != 0;
  } else if (b == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (b == 32) {
    layout.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // Whether the fourth byte really is alpha can't be told from the header; readTrueColour
    // decides once it has seen the pixels.
    layout.alphaMask = true;
  }
  const std::uint64_t limit = b == 16 ? 0xFFFF : 0xFFFFFFFF;
  std::uint32_t seen = 0;
  for (const std::uint32_t mask : layout.masks) {
    // A mask shifted down to bit 0 is one run if adding 1 clears all its bits: 0x03E0 becomes 31,
    // and 31 & 32 is 0, while 0x0500 becomes 5, and 5 & 6 is 4, a refusal. An absent mask passes
    // as 0.
    const std::uint32_t run = mask >> (mask ? std::countr_zero(mask) : 0);
    if (mask > limit || (seen & mask) != 0 || (run & (run + 1)) != 0)
      return Failure{"expected a BMP picture whose bit fields are separate runs of bits within the pixel"};
    seen |= mask;
  }
  if (b <= 8) {
    const size_t most = size_t{1} << b;
    // A count of 0, or one beyond what the bits can index, means the full table. A smaller count
    // is kept, so pixels may hold indices past the table's end.
    layout.colours = layout.colours == 0 || layout.colours > most ? most : layout.colours;
    layout.paletteAt = after;
    if (size < after + layout.colours * layout.paletteEntry) return whole("the file ends in its colour table");
    after += layout.colours * layout.paletteEntry;
  }
  const std::uint32_t offset = in.at32(10);
  // An offset of 0 means that the pixels follow directly after the headers, masks and colour
  // table.
  layout.pixelsAt = offset == 0 ? after : offset;
  if (layout.pixelsAt > size) return whole("the file ends before its pixels");
  return layout;
}

// The colour table as RGB triples.
std::vector<std::uint8_t> paletteOf(const Bytes& in, const Layout& layout) {
  std::vector<std::uint8_t> colours;
  colours.reserve(layout.colours * 3);
  for (size_t i = 0; i < layout.colours; ++i) {
    const size_t at = layout.paletteAt + i * layout.paletteEntry;
    // The file stores blue, green, red; the fourth byte of a longer entry is passed over.
    colours.insert(colours.end(), {static_cast<std::uint8_t>(in.at8(at + 2)), static_cast<std::uint8_t>(in.at8(at + 1)),
                                   static_cast<std::uint8_t>(in.at8(at))});
  }
  return colours;
}

// Puts the colour indices of a run-length picture in indices, row by row from the top;
// or the refusal.
Result<> runLengthIndices(const Bytes& in, const Layout& layout, std::vector<std::uint8_t>& indices) {
  const std::int64_t width = layout.width, height = layout.height;
  const bool four = layout.compression == kRunLength4;
  const size_t size = in.bytes.size();
  std::int64_t x = 0, row = 0;
  // Writes one index and steps right. Positions outside the picture are dropped but x still
  // advances, so that later moves start from where the file means. row counts in file order and is
  // flipped only here.
  const auto put = [&](unsigned index) {
    if (x < width && row < height) {
      const std::int64_t y = layout.topDown ? row : height - 1 - row;
      indices[static_cast<size_t>(y * width + x)] = static_cast<std::uint8_t>(index);
    }
    ++x;
  };
  for (size_t at = layout.pixelsAt; row < height;) {
    if (at + 2 > size) return whole("the file ends before the picture does");
    const unsigned count = in.at8(at), value = in.at8(at + 1);
    at += 2;
    if (count > 0) {
      // A run: count pixels of one index, or of two indices by turns.
      const unsigned shown = static_cast<unsigned>(std::clamp<std::int64_t>(width - x, 0, count));
      for (unsigned i = 0; i < shown; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      x += count - shown;
    } else if (value == 0) {
      // A run past the right edge never wraps; rows change only here and in the move below.
      x = 0, ++row;
    } else if (value == 1) {
      // The picture may end early. Pixels not reached, like those a move skips, keep the index 0
      // that the vector was filled with.
      break;
    } else if (value == 2) {
      if (at + 2 > size) return whole("the file ends before the picture does");
      x += in.at8(at), row += in.at8(at + 1);
      at += 2;
    } else {
      // value indices as they are, the run padded to a whole 16-bit word.
      const size_t length = four ? (value + 1) / 2 : value;
      if (at + length > size) return whole("the file ends before the picture does");
      for (unsigned i = 0; i < value; ++i)
        put(four ? (i % 2 == 0 ? in.at8(at + i / 2) >> 4 : in.at8(at + i / 2) & 15) : in.at8(at + i));
      // Five 4-bit indices fill 3 bytes, and one byte of padding makes at advance by 4.
      at += length + length % 2;
    }
  }
  return {};
}

// The colour indices of a picture of 1 to 8 bits a pixel stored plainly, row by row from the top.
void plainIndices(const Bytes& in, const Layout& layout, size_t stride, std::vector<std::uint8_t>& indices) {
  const unsigned bits = layout.bits, mask = (1u << bits) - 1;
  for (std::int64_t row = 0; row < layout.height; ++row) {
    const size_t start = layout.pixelsAt + static_cast<size_t>(row) * stride;
    std::uint8_t* out = &indices[static_cast<size_t>((layout.topDown ? row : layout.height - 1 - row) * layout.width)];
    for (std::int64_t x = 0; x < layout.width; ++x) {
      const size_t bit = static_cast<size_t>(x) * bits;
      // The leftmost pixel sits in the highest bits: at 2 bits a pixel, x = 1 starts at bit 2 and
      // is shifted down by 8 - 2 - 2 = 4.
      out[x] = static_cast<std::uint8_t>(in.at8(start + bit / 8) >> (8 - bits - bit % 8) & mask);
    }
  }
}

// The pixels of 16, 24 or 32 bits each, as RGBA; alpha that is 0 everywhere is taken
// as no alpha at all, as writers that leave the fourth byte unused give it.
void readTrueColour(const Bytes& in, const Layout& layout, size_t stride, std::vector<std::uint8_t>& rgba) {
  const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
      alpha(layout.alphaMask ? layout.masks[3] : 0);
  const size_t bytes = layout.bits / 8;
  bool anyAlpha = false;
  for (std::int64_t row = 0; row < layout.height; ++row) {
    const char* start = in.bytes.data() + layout.pixelsAt + static_cast<size_t>(row) * stride;
    std::uint8_t* out = &rgba[static_cast<size_t>((layout.topDown ? row : layout.height - 1 - row) * layout.width) * 4];
    for (std::int64_t x = 0; x < layout.width; ++x, out += 4) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(start) + static_cast<size_t>(x) * bytes;
      // Pixels of 24 bits have no masks, so their bytes are taken directly as blue, green, red,
      // and are opaque.
      if (bytes == 3) {
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
        continue;
      }
      std::uint32_t pixel = p[0] | p[1] << 8;
      if (bytes == 4) pixel |= static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      out[0] = red.of(pixel), out[1] = green.of(pixel), out[2] = blue.of(pixel);
      out[3] = alpha.present() ? alpha.of(pixel) : 255;
      anyAlpha = anyAlpha || out[3] != 0;
    }
  }
  // Known only after the last pixel: a single alpha other than 0 makes all the alpha values count
  // as stored.
  if (alpha.present() && !anyAlpha)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace

Result<RgbaPicture> decodeBmp(std::string_view bytes, const SizeCheck& check) {
  const Bytes in{bytes};
  const Result<Layout> read = readLayout(in, check);
  if (!read.ok()) return read.failure();
  const Layout& layout = read.value();
  const size_t width = static_cast<size_t>(layout.width), height = static_cast<size_t>(layout.height);
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits take 120 bits, so (120 + 31) / 32 *
  // 4 = 16 bytes.
  const size_t stride = (width * layout.bits + 31) / 32 * 4;
  const bool runs = layout.compression == kRunLength8 || layout.compression == kRunLength4;
  // Every row but the last needs its padding; the last, only its pixels.
  const size_t needed = (height - 1) * stride + (width * layout.bits + 7) / 8;
  // Run-length data has no size known beforehand, so runLengthIndices checks it piece by piece
  // instead.
  if (!runs && bytes.size() - layout.pixelsAt < needed) return whole("the file ends before the picture does");
  RgbaPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgba.resize(width * height * 4);
  if (layout.bits > 8) {
    readTrueColour(in, layout, stride, picture.rgba);
    return picture;
  }
  std::vector<std::uint8_t> indices(width * height);
  if (runs) {
    if (Result<> indexed = runLengthIndices(in, layout, indices); !indexed.ok()) return indexed.failure();
  } else {
    plainIndices(in, layout, stride, indices);
  }
  const std::vector<std::uint8_t> colours = paletteOf(in, layout);
  bool within = true;
  for (size_t i = 0; i < indices.size(); ++i) {
    std::uint8_t* p = &picture.rgba[i * 4];
    const size_t index = indices[i];
    within = within && index < layout.colours;
    // An index past the table's end leaves the pixel black, as the buffer starts out as zeros, but
    // still opaque.
    if (index < layout.colours) p[0] = colours[index * 3], p[1] = colours[index * 3 + 1], p[2] = colours[index * 3 + 2];
    p[3] = 255;
  }
  // The indices are handed on beside the colours only if each lies in the table and
  // holdsPaletteIndices accepts that table. They are moved out, so this has to follow the loop
  // that reads them.
  if (within && holdsPaletteIndices(colours.data(), static_cast<int>(layout.colours), 3))
    picture.indices = std::move(indices);
  return picture;
}

}  // namespace qor
