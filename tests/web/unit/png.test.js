"use strict";
// The page's PNG writer beside the program's (qor --png): a sprite written by both
// decodes to the same pixels, palette and tag, and the program reads the page's file
// back to the same sprite. QOR names the program to run.
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const test = require("node:test");
const qorPng = require("../../../platform/web/page/png.js");
const { decodeIndexedPng } = require("./png_decoder.js");

// tagged.bas: 5 x 3 on background 12, the position variables named px and py.
const SPRITE = [
  0, 12, 200, 12, 255,
  12, 15, 12, 40, 12,
  1, 12, 12, 12, 128,
];
const TAG = "background=12;x=px;y=py";

const qor = process.env.QOR;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "qor-png-"));
function programPng(bas) {
  const out = path.join(folder, path.basename(bas) + ".png");
  execFileSync(qor, ["--png", bas, out]);
  return fs.readFileSync(out);
}

test("the page's PNG and the program's hold the same pixels, palette and tag", { skip: !qor && "QOR not given" }, async () => {
  const program = decodeIndexedPng(programPng(path.join(__dirname, "tagged.bas")));
  assert.deepStrictEqual([program.width, program.height, [...program.indices]], [5, 3, SPRITE]);
  assert.strictEqual(program.texts.QOR.toString("latin1"), TAG);
  assert.strictEqual(program.palette.length, 768);
  assert.deepStrictEqual([...program.palette.subarray(0, 3), ...program.palette.subarray(45, 48)], [0, 0, 0, 255, 255, 255]);

  const blob = await qorPng.indexed(5, 3, Uint8Array.from(SPRITE), new Uint8Array(program.palette), "QOR",
    new Uint8Array(Buffer.from(TAG, "latin1")));
  assert.strictEqual(blob.type, "image/png");
  const pageBytes = Buffer.from(await blob.arrayBuffer());
  assert.deepStrictEqual(decodeIndexedPng(pageBytes), program);

  // The program reads the page's picture, by its tag, as the sprite it was made from.
  const pagePng = path.join(folder, "page.png"), imported = path.join(folder, "imported.bas");
  fs.writeFileSync(pagePng, pageBytes);
  execFileSync(qor, ["--import", pagePng, imported]);
  assert.deepStrictEqual(decodeIndexedPng(programPng(imported)), program);
  // And the tag reader finds the tag in both files.
  assert.strictEqual(Buffer.from(qorPng.tag(pageBytes)).toString("latin1"), TAG);
  assert.strictEqual(Buffer.from(qorPng.tag(new Uint8Array(programPng(imported)))).toString("latin1"), TAG);
});

test("the tag reader finds only the QOR text chunk", async () => {
  const palette = new Uint8Array(768);
  const cases = [
    { keyword: "QOR", text: "background=3;x=a;y=b", tag: "background=3;x=a;y=b" },
    { keyword: "Comment", text: "background=3;x=a;y=b", tag: "" },
    { keyword: "QORX", text: "background=3", tag: "" },
  ];
  for (const { keyword, text, tag } of cases) {
    const bytes = new Uint8Array(await (await qorPng.indexed(1, 1, new Uint8Array(1), palette, keyword,
      new Uint8Array(Buffer.from(text, "latin1")))).arrayBuffer());
    assert.strictEqual(Buffer.from(qorPng.tag(bytes)).toString("latin1"), tag, keyword);
  }
  // Fewer bytes than a chunk: no tag, and no fault.
  assert.strictEqual(qorPng.tag(new Uint8Array(3)).length, 0);
});
