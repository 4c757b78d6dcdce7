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

test("a storage that may have lost what it held is given every entry again", () => {
  const book = storageBook.create();
  const before = folderOf({ "a.bas": "1:10", "b.bas": "1:20" });
  book.stored(book.pending(before.entries, before.stampOf, before.exists));
  const now = folderOf({ "a.bas": "1:10", "c.bas": "3:1" });
  const afresh = book.pendingAfresh(now.entries, now.stampOf, now.exists);
  assert.deepStrictEqual([afresh.changed, afresh.stamps, afresh.removed], [["a.bas", "c.bas"], ["1:10", "3:1"], ["b.bas"]]);
});

test("the storage keeps a person's files and the journals with their folders, nothing else", () => {
  const J = ".qor-page/qor/recovery";
  const cases = [
    { top: ["cat.bas", ".cat.bas.qor-save.0123456789ab", ".state"], names: null, kept: ["cat.bas"] },
    { top: ["cat.bas", "_state"], names: ["x.journal", "k.lock", ".x.journal.qor-save.0123456789ab", "x.journal.tmp"],
      kept: ["cat.bas", "_state", ".qor-page", ".qor-page/qor", J, J + "/x.journal"] },
  ];
  for (const { top, names, kept } of cases) assert.deepStrictEqual(storageBook.keptEntries(top, J, names), kept);
});

test("journals kept in the old place move to the hidden folder, and only journals", () => {
  const entries = [".state", ".state/qor", ".state/qor/recovery", ".state/qor/recovery/a-1.journal",
    ".state/qor/recovery/a.lock", ".state/qor/recovery/b-2.journal", ".state/qor/recovery/deeper/c.journal", "x.journal"];
  assert.deepStrictEqual(storageBook.movedJournals(entries, ".qor-page/qor/recovery"), [
    { from: ".state/qor/recovery/a-1.journal", to: ".qor-page/qor/recovery/a-1.journal" },
    { from: ".state/qor/recovery/b-2.journal", to: ".qor-page/qor/recovery/b-2.journal" },
  ]);
});
