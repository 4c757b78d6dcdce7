"use strict";
// Share links without a browser: what a fragment carries, what a broken one says, and
// the name a linked sprite is kept under.
const assert = require("assert");
const test = require("node:test");
const links = require("../../../platform/web/page/share_links.js");

const bytes = (text) => new Uint8Array(Buffer.from(text, "latin1"));
const RLE = bytes("SCREEN 13\n" + "DATA 3,1,12,2,40\n".repeat(50));

test("a fragment carries the name and the program's bytes, packed", async () => {
  for (const name of ["cat.bas", "a b&c=d#e.bas", "\u043a\u043e\u0442.bas"]) {
    const fragment = await links.fragmentOf(name, RLE);
    assert.match(fragment, /^name=[^&]*&sprite=[A-Za-z0-9_-]+$/);
    assert.ok(fragment.length < RLE.length, "packed: " + fragment.length);
    assert.ok(links.carriesSprite(fragment));
    const linked = await links.spriteOf(fragment, 1 << 20);
    assert.strictEqual(linked.name, name);
    assert.deepStrictEqual(linked.bytes, RLE);
  }
  assert.ok(!links.carriesSprite("name=cat.bas"));
  assert.ok(!links.carriesSprite(""));
});

test("a broken, cut or oversized fragment is refused with why", async () => {
  const whole = await links.fragmentOf("cat.bas", RLE);
  const sprite = new URLSearchParams(whole).get("sprite");
  const cases = [
    { fragment: "sprite=", why: /not base64url/ },
    { fragment: "sprite=ab+c", why: /not base64url/ },
    { fragment: "sprite=abcde", why: /not base64url/ },
    { fragment: "sprite=" + sprite.slice(0, sprite.length >> 1), why: /./ },
    { fragment: "sprite=AAAA", why: /./ },
    { fragment: whole, most: RLE.length - 1, why: /unpacks to more than a sprite program/ },
  ];
  for (const { fragment, most, why } of cases)
    await assert.rejects(links.spriteOf(fragment, most || 1 << 20), why, fragment.slice(0, 40));
});

test("a linked sprite never replaces a kept file of other bytes", () => {
  const other = bytes("other"), same = RLE;
  const cases = [
    { name: "cat.bas", folder: {}, kept: "cat.bas" },
    { name: "cat.bas", folder: { "cat.bas": same }, kept: "cat.bas" },
    { name: "cat.bas", folder: { "cat.bas": other }, kept: "cat-2.bas" },
    { name: "cat.bas", folder: { "cat.bas": other, "cat-2.bas": other }, kept: "cat-3.bas" },
    { name: "cat.bas", folder: { "cat.bas": other, "cat-2.bas": same }, kept: "cat-2.bas" },
    { name: "cat", folder: { cat: other }, kept: "cat-2" },
    { name: "a.b.bas", folder: { "a.b.bas": other }, kept: "a.b-2.bas" },
  ];
  for (const { name, folder, kept } of cases)
    assert.strictEqual(links.keptName(name, same, (n) => folder[n] || null), kept, JSON.stringify(Object.keys(folder)));
});
