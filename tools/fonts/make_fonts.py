#!/usr/bin/env python3
"""Generate the emulated PC screen's bitmap fonts as C++ tables.

Reads two X11 PCF fonts installed by Debian packages and writes
machine/font_text_8x16.cpp and machine/font_graphics_8x8.cpp:

  * text mode, 256 glyphs of 8 x 16 in code page 866 order, from
    Terminus (package xfonts-terminus-dos, ter-u16n_ibm866.pcf.gz, which
    is already encoded in code page 866).  Byte 0x00 and the bytes the
    font has no glyph for (0x07, 0x0E) are left blank;
  * graphics modes, 128 glyphs of 8 x 8 for ASCII 0..127, from the X
    misc-fixed 5x8 font (package xfonts-base, 5x8.pcf.gz).  Each 5 pixel
    wide glyph cell is placed GRAPHICS_X_OFFSET columns from the left of
    the 8 pixel cell; the 8 rows map one to one.  Bytes 0x00..0x1F and
    0x7F are left blank.

Every row becomes one byte, top row first, bit 7 the leftmost pixel.
The output depends only on the input fonts, so running the script again
on the same fonts gives identical files.

Usage: python3 tools/fonts/make_fonts.py [--out-dir DIR]
(DIR defaults to the repository root; files go to DIR/machine/.)
"""

import argparse
import gzip
import os
import struct
import sys
import unicodedata

TERMINUS_PATH = "/usr/share/fonts/X11/misc/ter-u16n_ibm866.pcf.gz"
TERMINUS_PACKAGE = "xfonts-terminus-dos"
FIXED_PATH = "/usr/share/fonts/X11/misc/5x8.pcf.gz"
FIXED_PACKAGE = "xfonts-base"

# Column of the 8 pixel cell where the 5 pixel wide misc-fixed cell
# starts.  The misc-fixed glyphs keep their ink in the left four columns
# of their 5 pixel cell (the fifth is inter-letter space), so an offset
# of 2 puts the ink in columns 2..5 with two blank columns on either
# side, which centres the letters in the 8 pixel cell.
GRAPHICS_X_OFFSET = 2

# Text mode bytes drawn blank whatever the source font holds there.
# Terminus puts its "missing glyph" box at 0x00; on the PC screen a
# cell holding byte 0x00 shows nothing, so it stays blank.
TEXT_BLANK_CODES = {0x00}

# PCF table types.
PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_GLYPH_NAMES = 1 << 7
PCF_BDF_ACCELERATORS = 1 << 8

# PCF format bits.
PCF_COMPRESSED_METRICS = 0x100
PCF_BYTE_MSB = 1 << 2
PCF_BIT_MSB = 1 << 3


class Glyph:
    """One glyph: metrics plus rows as lists of 0/1 pixels, left to right."""

    def __init__(self, name, lsb, rsb, width, ascent, descent, rows):
        self.name = name
        self.lsb = lsb
        self.rsb = rsb
        self.width = width
        self.ascent = ascent
        self.descent = descent
        self.rows = rows


class PcfFont:
    """The parts of a PCF font needed to rasterise its glyphs."""

    def __init__(self, path):
        with gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError(f"{path}: not a PCF font")
        (count,) = struct.unpack_from("<i", self.data, 4)
        self.tables = {}
        for i in range(count):
            ttype, fmt, size, offset = struct.unpack_from("<iiii", self.data, 8 + 16 * i)
            self.tables[ttype] = (fmt, size, offset)
        self.properties = self._read_properties()
        self.font_ascent, self.font_descent = self._read_accelerators()
        metrics = self._read_metrics()
        bitmaps = self._read_bitmaps(metrics)
        names = self._read_glyph_names(len(metrics))
        self.glyphs = [
            Glyph(names[i], *metrics[i], bitmaps[i]) for i in range(len(metrics))
        ]
        self.encoding = self._read_encodings()

    def _table(self, ttype):
        fmt, _size, offset = self.tables[ttype]
        (stored_fmt,) = struct.unpack_from("<i", self.data, offset)
        if stored_fmt != fmt:
            raise ValueError("PCF table format mismatch")
        endian = ">" if fmt & PCF_BYTE_MSB else "<"
        return fmt, endian, offset + 4

    def _read_properties(self):
        _fmt, e, pos = self._table(PCF_PROPERTIES)
        (nprops,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        raw = []
        for _ in range(nprops):
            name_off, is_string, value = struct.unpack_from(e + "ibi", self.data, pos)
            raw.append((name_off, is_string, value))
            pos += 9
        if nprops & 3:
            pos += 4 - (nprops & 3)
        (string_size,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        strings = self.data[pos:pos + string_size]

        def text(off):
            return strings[off:strings.index(b"\0", off)].decode("latin-1")

        props = {}
        for name_off, is_string, value in raw:
            props[text(name_off)] = text(value) if is_string else value
        return props

    def _read_accelerators(self):
        ttype = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        _fmt, e, pos = self._table(ttype)
        ascent, descent = struct.unpack_from(e + "ii", self.data, pos + 8)
        return ascent, descent

    def _read_metrics(self):
        fmt, e, pos = self._table(PCF_METRICS)
        metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (count,) = struct.unpack_from(e + "h", self.data, pos)
            pos += 2
            for _ in range(count):
                vals = struct.unpack_from("5B", self.data, pos)
                metrics.append(tuple(v - 0x80 for v in vals))
                pos += 5
        else:
            (count,) = struct.unpack_from(e + "i", self.data, pos)
            pos += 4
            for _ in range(count):
                vals = struct.unpack_from(e + "5hH", self.data, pos)
                metrics.append(tuple(vals[:5]))
                pos += 12
        return metrics

    def _read_bitmaps(self, metrics):
        fmt, e, pos = self._table(PCF_BITMAPS)
        (count,) = struct.unpack_from(e + "i", self.data, pos)
        if count != len(metrics):
            raise ValueError("PCF bitmap and metrics counts differ")
        pos += 4
        offsets = struct.unpack_from(e + f"{count}i", self.data, pos)
        pos += 4 * count
        sizes = struct.unpack_from(e + "4i", self.data, pos)
        pos += 16
        pad = 1 << (fmt & 3)
        unit = 1 << ((fmt >> 4) & 3)
        blob = bytearray(self.data[pos:pos + sizes[fmt & 3]])
        # Bring the bitmap data to most significant byte and bit first.
        if unit > 1 and bool(fmt & PCF_BYTE_MSB) != bool(fmt & PCF_BIT_MSB):
            for i in range(0, len(blob) - unit + 1, unit):
                blob[i:i + unit] = blob[i:i + unit][::-1]
        if not fmt & PCF_BIT_MSB:
            blob = bytearray(int(f"{b:08b}"[::-1], 2) for b in blob)
        glyphs = []
        for (lsb, rsb, _width, ascent, descent), off in zip(metrics, offsets):
            w = rsb - lsb
            stride = ((w + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(ascent + descent):
                row_bytes = blob[off + r * stride:off + (r + 1) * stride]
                bits = "".join(f"{b:08b}" for b in row_bytes)
                rows.append([int(c) for c in bits[:w]])
            glyphs.append(rows)
        return glyphs

    def _read_glyph_names(self, count):
        if PCF_GLYPH_NAMES not in self.tables:
            return [""] * count
        _fmt, e, pos = self._table(PCF_GLYPH_NAMES)
        (n,) = struct.unpack_from(e + "i", self.data, pos)
        pos += 4
        offsets = struct.unpack_from(e + f"{n}i", self.data, pos)
        pos += 4 * n + 4
        names = []
        for off in offsets:
            end = self.data.index(b"\0", pos + off)
            names.append(self.data[pos + off:end].decode("latin-1"))
        return names

    def _read_encodings(self):
        _fmt, e, pos = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _default = struct.unpack_from(e + "5h", self.data, pos)
        pos += 10
        per_row = max2 - min2 + 1
        n = per_row * (max1 - min1 + 1)
        indices = struct.unpack_from(e + f"{n}H", self.data, pos)
        encoding = {}
        for i, idx in enumerate(indices):
            if idx != 0xFFFF:
                code = ((min1 + i // per_row) << 8) | (min2 + i % per_row)
                encoding[code] = idx
        return encoding

    def glyph(self, code):
        idx = self.encoding.get(code)
        return None if idx is None else self.glyphs[idx]


def rasterise(font, glyph, cell_w, cell_h, x_offset):
    """Place a glyph in a cell_w x cell_h cell whose top is font_ascent
    rows above the baseline; return one byte a row, bit 7 leftmost."""
    rows = [0] * cell_h
    if glyph is None:
        return rows
    top = font.font_ascent - glyph.ascent
    for r, pixels in enumerate(glyph.rows):
        for c, on in enumerate(pixels):
            if not on:
                continue
            x = x_offset + glyph.lsb + c
            y = top + r
            if not (0 <= x < cell_w and 0 <= y < cell_h):
                raise ValueError(f"glyph {glyph.name!r} does not fit the {cell_w}x{cell_h} cell")
            rows[y] |= 0x80 >> x
    return rows


def describe(code, unicode_char, glyph):
    """Comment text naming a table entry."""
    if unicode_char is not None and unicode_char.isprintable():
        name = unicodedata.name(unicode_char, "")
        if 0x20 <= ord(unicode_char) < 0x7F:
            return f"0x{code:02X} '{unicode_char}'" if unicode_char not in "\\'" else f"0x{code:02X} {name}"
        return f"0x{code:02X} U+{ord(unicode_char):04X} {name}".rstrip()
    if glyph is not None and glyph.name:
        return f"0x{code:02X} glyph {glyph.name}"
    return f"0x{code:02X} blank"


def write_table(path, header_lines, var_name, row_count, glyphs):
    """glyphs: list of (rows, comment)."""
    out = []
    out.extend("// " + line if line else "//" for line in header_lines)
    out.append("")
    out.append('#include "machine/font.h"')
    out.append("")
    out.append("namespace qor::font {")
    out.append("")
    out.append("// clang-format off")
    out.append(
        f"const std::array<std::array<std::uint8_t, {row_count}>, {len(glyphs)}> {var_name} = {{{{"
    )
    for rows, comment in glyphs:
        body = ", ".join(f"0x{b:02X}" for b in rows)
        out.append(f"    {{{{{body}}}}},  // {comment}")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace qor::font")
    out.append("")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))


def make_text_font(out_dir):
    font = PcfFont(TERMINUS_PATH)
    if font.font_ascent + font.font_descent != 16:
        raise ValueError("Terminus 16 font is not 16 rows tall")
    glyphs = []
    for code in range(256):
        glyph = None if code in TEXT_BLANK_CODES else font.glyph(code)
        rows = rasterise(font, glyph, 8, 16, 0)
        unicode_char = bytes([code]).decode("cp866") if code >= 0x20 else None
        glyphs.append((rows, describe(code, unicode_char, glyph)))
    if any(glyphs[0x20][0]):
        raise ValueError("space glyph is not blank")
    for code in range(0x21, 0x7F):
        if not any(glyphs[code][0]):
            raise ValueError(f"ASCII glyph 0x{code:02X} is blank")
    header = [
        "Generated by tools/fonts/make_fonts.py -- do not edit.",
        "",
        f"Source: {TERMINUS_PATH}",
        f"(Debian package {TERMINUS_PACKAGE}), font {font.properties.get('FONT', '?')}.",
        f"{font.properties.get('COPYRIGHT', '')}; "
        f"{font.properties.get('NOTICE', '')}.",
        "See tools/fonts/LICENSE-Terminus.txt.",
        "",
        "256 glyphs of 8 x 16 pixels in code page 866 order; one byte a row,",
        "top row first, bit 7 the leftmost pixel.",
    ]
    write_table(os.path.join(out_dir, "machine", "font_text_8x16.cpp"), header,
                "kText8x16", 16, glyphs)


def make_graphics_font(out_dir):
    font = PcfFont(FIXED_PATH)
    if font.font_ascent + font.font_descent != 8:
        raise ValueError("5x8 font is not 8 rows tall")
    glyphs = []
    for code in range(128):
        if 0x20 <= code < 0x7F:
            glyph = font.glyph(code)
            if glyph is None:
                raise ValueError(f"5x8 font has no glyph for 0x{code:02X}")
            rows = rasterise(font, glyph, 8, 8, GRAPHICS_X_OFFSET)
            glyphs.append((rows, describe(code, chr(code), glyph)))
        else:
            glyphs.append(([0] * 8, f"0x{code:02X} blank"))
    header = [
        "Generated by tools/fonts/make_fonts.py -- do not edit.",
        "",
        f"Source: {FIXED_PATH}",
        f"(Debian package {FIXED_PACKAGE}), font {font.properties.get('FONT', '?')}.",
        f"Licence: {font.properties.get('COPYRIGHT', '')}",
        "See tools/fonts/LICENSE-misc-fixed.txt.",
        "",
        "128 glyphs of 8 x 8 pixels for ASCII 0..127 (0x00..0x1F and 0x7F blank);",
        f"each 5 x 8 glyph cell starts at column {GRAPHICS_X_OFFSET} of the 8 pixel cell.",
        "One byte a row, top row first, bit 7 the leftmost pixel.",
    ]
    write_table(os.path.join(out_dir, "machine", "font_graphics_8x8.cpp"), header,
                "kGraphics8x8", 8, glyphs)


def main():
    repo_root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out-dir", default=repo_root,
                        help="directory whose machine/ subdirectory receives the .cpp files")
    args = parser.parse_args()
    os.makedirs(os.path.join(args.out_dir, "machine"), exist_ok=True)
    make_text_font(args.out_dir)
    make_graphics_font(args.out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
