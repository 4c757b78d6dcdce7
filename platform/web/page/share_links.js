// Share links: the page's address with the sprite in its fragment, #name=NAME&sprite=DATA,
// DATA being the sprite's rle program deflated and in base64url. Browsers send no
// fragment to a server.
const qorShareLinks = (function () {
  // The bytes through a compression stream, refused past most bytes.
  async function transformed(bytes, transform, most) {
    const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > most) {
        reader.cancel();
        throw new Error("it unpacks to more than a sprite program");
      }
      parts.push(value);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of parts) whole.set(part, (at += part.length) - part.length);
    return whole;
  }

  function toBase64url(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]+$/.test(text) || text.length % 4 === 1) throw new Error("it is not base64url");
    return Uint8Array.from(atob(text.replace(/-/g, "+").replace(/_/g, "/")), (ch) => ch.charCodeAt(0));
  }

  // The fragment that carries the rle program under the name.
  async function fragmentOf(name, rle) {
    const packed = await transformed(rle, new CompressionStream("deflate-raw"), Infinity);
    return new URLSearchParams({ name, sprite: toBase64url(packed) }).toString();
  }

  // Whether the fragment (without its "#") carries a sprite.
  function carriesSprite(fragment) { return new URLSearchParams(fragment).has("sprite"); }

  // The name and the program's bytes a fragment carries; throws why when it is broken,
  // cut short or unpacks to more than most bytes.
  async function spriteOf(fragment, most) {
    const fields = new URLSearchParams(fragment);
    const bytes = await transformed(fromBase64url(fields.get("sprite") || ""), new DecompressionStream("deflate-raw"), most);
    return { name: fields.get("name") || "", bytes };
  }

  // A file of the folder is never replaced by a link's sprite: beside one with other
  // bytes it takes the first free name of NAME-2.EXT, NAME-3.EXT, ... read(name) gives
  // the bytes of the folder's file of that name, or null.
  function keptName(name, bytes, read) {
    const dot = name.lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name, extension = dot > 0 ? name.slice(dot) : "";
    for (let n = 1; ; n++) {
      const candidate = n === 1 ? name : stem + "-" + n + extension;
      const held = read(candidate);
      if (held === null) return candidate;
      if (held.length === bytes.length && held.every(function (byte, i) { return byte === bytes[i]; })) return candidate;
    }
  }

  return { fragmentOf, carriesSprite, spriteOf, keptName };
})();
if (typeof module === "object") module.exports = qorShareLinks;
