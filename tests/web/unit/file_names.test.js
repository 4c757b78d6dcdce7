"use strict";
// Names from outside made plain file names of the folder, which never reach the page's
// own files.
const assert = require("assert");
const test = require("node:test");
const names = require("../../../platform/web/page/file_names.js");

test("a given name becomes a plain file name, or is refused", () => {
  const cases = [
    { given: "cat.bas", name: "cat.bas" },
    { given: ".state", name: "_state" },
    { given: ".", name: "_" },
    { given: "..", name: "_." },
    { given: "../up.bas", name: "_._up.bas" },
    { given: "a/b\\c.bas", name: "a_b_c.bas" },
    { given: "tab\there\x01\x1f\x7f.bas", name: "tab_here___.bas" },
    { given: "new\nline.bas", name: "new_line.bas" },
    { given: "a.b.", name: "a.b." },
    { given: "\u043a\u043e\u0442.bas", name: "\u043a\u043e\u0442.bas" },
    { given: "x".repeat(255), name: "x".repeat(255) },
    { given: "", refusal: "expected a file name, not none" },
    { given: "x".repeat(256), refusal: "x".repeat(60) + "\u2026: expected a file name of at most 255 bytes, not 256" },
    // Counted in UTF-8 bytes: 128 two-byte letters are 256 bytes.
    { given: "\u043a".repeat(128), refusal: "\u043a".repeat(60) + "\u2026: expected a file name of at most 255 bytes, not 256" },
  ];
  for (const { given, name, refusal } of cases)
    assert.deepStrictEqual(names.plain(given, 255), name !== undefined ? { name } : { refusal }, JSON.stringify(given));
});

test("only plain names at the folder's top are a person's files", () => {
  const cases = [["cat.bas", true], ["_state", true], [".state", false], [".cat.bas.qor-save.0123456789ab", false],
    [".qor-page", false], [".qor-page/qor/recovery/x.journal", false], ["a/b", false]];
  for (const [entry, persons] of cases) assert.strictEqual(names.isPersons(entry), persons, entry);
});
