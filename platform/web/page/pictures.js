// Pictures given to the page, decoded by the browser, and the sprite programs offered
// as pictures in the bar.
function qorPictures(page, parts) {
  // PNG, GIF, BMP, JPEG and WebP, told by their first bytes: the browser decodes them.
  function isPicture(bytes) {
    const start = String.fromCharCode(...bytes.subarray(0, 12));
    return start.startsWith("\x89PNG\r\n\x1a\n") || start.startsWith("GIF87a") || start.startsWith("GIF89a") ||
      start.startsWith("BM") || start.startsWith("\xff\xd8\xff") || (start.startsWith("RIFF") && start.slice(8) === "WEBP");
  }

  // Has the browser decode a picture and keeps its pixels, with its tag, where the
  // program reads them (nothing there when the browser cannot decode it).
  async function decode(name, bytes) {
    const decoded = page.setup.decodedPictures + name;
    if (!FS.analyzePath(page.setup.decodedPictures).exists) FS.mkdir(page.setup.decodedPictures);
    if (FS.analyzePath(decoded).exists) FS.unlink(decoded);
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    } catch (error) {
      return;
    }
    const width = bitmap.width, height = bitmap.height;
    let rgba = new Uint8Array(0);
    // Pixels past the program's limit are not copied: the program refuses the size.
    if (width * height * 4 <= page.setup.largestDecoding && width > 0 && height > 0) {
      const surface = document.createElement("canvas");
      surface.width = width;
      surface.height = height;
      const drawing = surface.getContext("2d");
      drawing.drawImage(bitmap, 0, 0);
      rgba = new Uint8Array(drawing.getImageData(0, 0, width, height).data.buffer);
    }
    bitmap.close();
    const tag = bytes[0] === 0x89 ? qorPng.tag(bytes) : new Uint8Array(0);
    const file = new Uint8Array(20 + tag.length + rgba.length);
    file.set([..."QORRGBA\n"].map(function (c) { return c.charCodeAt(0); }));
    const view = new DataView(file.buffer);
    view.setUint32(8, width, true);
    view.setUint32(12, height, true);
    view.setUint32(16, tag.length, true);
    file.set(tag, 20);
    file.set(rgba, 20 + tag.length);
    FS.writeFile(decoded, file);
  }

  page.offerIndexedPng = async function (name, width, height, indices, palette, keyword, text) {
    const changes = page.folderChanges;
    const png = await qorPng.indexed(width, height, indices, palette, keyword, text);
    if (changes !== page.folderChanges) return;  // the folder has changed since
    parts.bar.offerPicture(name, png);
  };

  return { isPicture, decode };
}
