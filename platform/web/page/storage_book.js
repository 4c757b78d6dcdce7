// The bookkeeping of what the browser's storage holds of the working folder: for each
// entry (a file, or a journal with the folders that hold it, by its path in the
// folder), its stamp as this tab last stored, loaded or was given it. Only entries whose
// stamp has changed since are written, and only those this tab knew and that are gone
// are dropped, so a tab never writes back, nor drops, a file another tab saved.
const qorStorageBook = (function () {
  // The recovery journals, in the folder's .state/qor/recovery, with the folders that
  // hold them.
  const JOURNAL_FOLDERS = [".state", ".state/qor", ".state/qor/recovery"];

  // What the storage keeps of a folder whose files are files and whose journal folder
  // holds journalFolder (null when there is none): the files and the journals.
  function keptEntries(files, journalFolder) {
    if (journalFolder === null) return files.slice();
    return files.concat(JOURNAL_FOLDERS, journalFolder.filter(function (name) { return name.endsWith(".journal"); })
      .map(function (name) { return JOURNAL_FOLDERS[2] + "/" + name; }));
  }

  // Whether an entry is a journal's or the journals' folder: its tab's own.
  function isJournal(entry) { return entry === JOURNAL_FOLDERS[0] || entry.startsWith(JOURNAL_FOLDERS[0] + "/"); }

  function create() {
    const known = new Map();
    return {
      // The stamps of what the storage was found to hold.
      noteAll(entries, stampOf) { for (const entry of entries) known.set(entry, stampOf(entry)); },
      note(entry, stamp) { known.set(entry, stamp); },
      forget(entry) { known.delete(entry); },
      // What is to be written (with the stamps it has now) and dropped: among entries,
      // those changed since (only the one named, when only is given), and the known ones
      // that exists() no longer finds (none when only is given).
      pending(entries, stampOf, exists, only) {
        const changed = entries.filter(function (entry) {
          return (only === undefined || entry === only) && known.get(entry) !== stampOf(entry);
        });
        const removed = only !== undefined ? [] : [...known.keys()].filter(function (entry) { return !exists(entry); });
        return { changed, stamps: changed.map(stampOf), removed };
      },
      // The storage has taken what pending gave.
      stored(pending) {
        pending.changed.forEach(function (entry, i) { known.set(entry, pending.stamps[i]); });
        pending.removed.forEach(function (entry) { known.delete(entry); });
      },
    };
  }

  return { JOURNAL_FOLDERS, keptEntries, isJournal, create };
})();
if (typeof module === "object") module.exports = qorStorageBook;
