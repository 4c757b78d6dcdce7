// PNG files made and read by the page, which has no libpng: the indexed writer of the
// bar's pictures (the chunks' CRC-32 and the browser's own deflate) and the reader of
// the QOR text chunk that a picture given to the page may carry.
const qorPng = (function () {
  const SIGNATURE = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];
  const crcTable = new Uint32Array(256).map(function (_, n) {
    for (let k = 0; k < 8; k++) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
    return n >>> 0;
  });

  function chunk(type, data) {
    const bytes = new Uint8Array(12 + data.length);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) bytes[4 + i] = type.charCodeAt(i);
    bytes.set(data, 8);
    let crc = 0xFFFFFFFF;
    for (const byte of bytes.subarray(4, 8 + data.length)) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xFFFFFFFF) >>> 0);
    return bytes;
  }

  // An 8-bit indexed PNG of width x height indices (row by row) with the colours of
  // palette (RGB triples) and a text chunk of keyword and text (Latin-1 bytes), as a Blob.
  async function indexed(width, height, indices, palette, keyword, text) {
    const header = new Uint8Array(13);
    new DataView(header.buffer).setUint32(0, width);
    new DataView(header.buffer).setUint32(4, height);
    header[8] = 8;  // bits a sample
    header[9] = 3;  // palette indices
    // Each row after its filter byte, 0 for none.
    const rows = new Uint8Array((width + 1) * height);
    for (let y = 0; y < height; y++) rows.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    const deflated = new Uint8Array(await new Response(new Blob([rows]).stream()
      .pipeThrough(new CompressionStream("deflate"))).arrayBuffer());
    const chunkText = new Uint8Array(keyword.length + 1 + text.length);
    for (let i = 0; i < keyword.length; i++) chunkText[i] = keyword.charCodeAt(i);
    chunkText.set(text, keyword.length + 1);
    return new Blob([new Uint8Array(SIGNATURE), chunk("IHDR", header), chunk("PLTE", palette), chunk("tEXt", chunkText),
      chunk("IDAT", deflated), chunk("IEND", new Uint8Array(0))], { type: "image/png" });
  }

  // The QOR text chunk of a PNG file, as bytes, or none.
  function tag(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let at = 8; at + 12 <= bytes.length; at += 12 + view.getUint32(at)) {
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const data = bytes.subarray(at + 8, Math.min(bytes.length, at + 8 + view.getUint32(at)));
      if (type === "tEXt" && String.fromCharCode(...data.subarray(0, 4)) === "QOR\0") return data.slice(4);
    }
    return new Uint8Array(0);
  }

  return { indexed, tag };
})();
if (typeof module === "object") module.exports = qorPng;
