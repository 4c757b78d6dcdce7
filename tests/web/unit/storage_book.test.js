"use strict";
// The storage's bookkeeping without a browser: what a tab writes and drops.
const assert = require("assert");
const test = require("node:test");
const storageBook = require("../../../platform/web/page/storage_book.js");

// A folder as entry -> stamp; gone entries are missing.
function folderOf(stamps) {
  return { entries: Object.keys(stamps), stampOf: (e) => stamps[e], exists: (e) => e in stamps };
}

test("only entries changed since they were last known are written, only known ones gone are dropped", () => {
  const book = storageBook.create();
  book.noteAll(["a.bas", "b.bas"], (e) => ({ "a.bas": "1:10", "b.bas": "1:20" })[e]);
  const cases = [
    // what the folder holds now, only, what is written and dropped
    { now: { "a.bas": "1:10", "b.bas": "1:20" }, changed: [], removed: [] },
    { now: { "a.bas": "2:11", "b.bas": "1:20", "c.bas": "2:5" }, changed: ["a.bas", "c.bas"], removed: [] },
    { now: { "a.bas": "2:11", "b.bas": "1:20", "c.bas": "2:5" }, only: "c.bas", changed: ["c.bas"], removed: [] },
    { now: { "a.bas": "1:10" }, changed: [], removed: ["b.bas"] },
    { now: { "a.bas": "1:10" }, only: "a.bas", changed: [], removed: [] },
  ];
  for (const { now, only, changed, removed } of cases) {
    const folder = folderOf(now);
    const pending = book.pending(folder.entries, folder.stampOf, folder.exists, only);
    assert.deepStrictEqual([pending.changed, pending.removed], [changed, removed], JSON.stringify({ now, only }));
    assert.deepStrictEqual(pending.stamps, changed.map(folder.stampOf));
  }
});

test("what was stored is known, so that it is not written again", () => {
  const book = storageBook.create();
  const folder = folderOf({ "a.bas": "1:10", "b.bas": "1:20" });
  const first = book.pending(folder.entries, folder.stampOf, folder.exists);
  assert.deepStrictEqual(first.changed, ["a.bas", "b.bas"]);
  book.stored(first);
  assert.deepStrictEqual(book.pending(folder.entries, folder.stampOf, folder.exists).changed, []);
  // A store that failed leaves the book as it was: the next one tries again.
  const later = folderOf({ "a.bas": "2:12" });
  const failed = book.pending(later.entries, later.stampOf, later.exists);
  assert.deepStrictEqual([failed.changed, failed.removed], [["a.bas"], ["b.bas"]]);
  assert.deepStrictEqual(book.pending(later.entries, later.stampOf, later.exists).changed, ["a.bas"]);
  book.stored(failed);
  book.forget("a.bas");
  assert.deepStrictEqual(book.pending(later.entries, later.stampOf, later.exists).changed, ["a.bas"]);
});

test("the storage keeps the files and the journals with their folders", () => {
  const cases = [
    { files: ["cat.bas"], journals: null, kept: ["cat.bas"] },
    { files: ["cat.bas"], journals: ["x.journal", "x.journal.tmp", "notes"],
      kept: ["cat.bas", ".state", ".state/qor", ".state/qor/recovery", ".state/qor/recovery/x.journal"] },
  ];
  for (const { files, journals, kept } of cases) assert.deepStrictEqual(storageBook.keptEntries(files, journals), kept);
  assert.deepStrictEqual([".state", ".state/qor/recovery/x.journal", "cat.bas", ".stately.bas"].map(storageBook.isJournal),
    [true, true, false, false]);
});
