"use strict";
// A PNG reader for the tests, apart from both writers: the chunks in order, each CRC
// checked, and an 8-bit indexed image unfiltered row by row (every filter type).
const zlib = require("zlib");

const crcTable = Array.from({ length: 256 }, (_, n) => {
  for (let k = 0; k < 8; k++) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, indices, palette, texts: { keyword: Buffer } }; throws on anything
// but an 8-bit indexed PNG with sound chunks.
function decodeIndexedPng(png) {
  const bytes = Buffer.from(png);
  if (!bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A])))
    throw new Error("no PNG signature");
  const chunks = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== bytes.readUInt32BE(at + 8 + length))
      throw new Error(type + ": wrong CRC");
    chunks.push({ type, data });
    at += 12 + length;
  }
  if (chunks[0].type !== "IHDR" || chunks[chunks.length - 1].type !== "IEND") throw new Error("no IHDR first or IEND last");
  const header = chunks[0].data;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  if (header[8] !== 8 || header[9] !== 3 || header[12] !== 0) throw new Error("not 8-bit indexed without interlace");
  const texts = {};
  for (const { type, data } of chunks.filter((c) => c.type === "tEXt")) {
    const zero = data.indexOf(0);
    texts[data.toString("latin1", 0, zero)] = Buffer.from(data.subarray(zero + 1));
  }
  const palette = Buffer.concat(chunks.filter((c) => c.type === "PLTE").map((c) => c.data));
  const raw = zlib.inflateSync(Buffer.concat(chunks.filter((c) => c.type === "IDAT").map((c) => c.data)));
  if (raw.length !== (width + 1) * height) throw new Error("image data of " + raw.length + " bytes");
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; x++) {
      const a = x > 0 ? indices[y * width + x - 1] : 0, b = y > 0 ? indices[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? indices[(y - 1) * width + x - 1] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predicted === undefined) throw new Error("filter " + filter);
      indices[y * width + x] = (raw[y * (width + 1) + 1 + x] + predicted) & 0xFF;
    }
  }
  return { width, height, indices, palette, texts };
}

module.exports = { decodeIndexedPng };
