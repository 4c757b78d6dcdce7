// The bookkeeping of what the browser's storage holds of the working folder: for each
// entry (by its path in the folder), its stamp as this tab last stored, loaded or was
// given it. Only entries whose stamp has changed since are written, and only those this
// tab knew and that are gone are dropped, so a tab never writes back, nor drops, a file
// another tab saved. The storage keeps a person's files and the recovery journals, with
// the folders that hold them, in the page's hidden folder; nothing else (no lock, no
// beside-file of a save).
const qorStorageBook = (function (qorFileNames) {
  // Where the journals were kept before they moved to the hidden folder.
  const OLD_JOURNALS = ".state/qor/recovery";

  // The folders from the top down to journals ("a/b/c": a, a/b, a/b/c).
  function foldersTo(journals) {
    return journals.split("/").map(function (_, i, parts) { return parts.slice(0, i + 1).join("/"); });
  }

  // What the storage keeps of the folder whose top holds the entries top and whose
  // journal folder, journals, holds the entries journalNames (null when it is not there).
  function keptEntries(top, journals, journalNames) {
    const files = top.filter(qorFileNames.isPersons);
    if (journalNames === null) return files;
    return files.concat(foldersTo(journals), journalNames.filter(function (name) { return name.endsWith(".journal"); })
      .map(function (name) { return journals + "/" + name; }));
  }

  // The journals kept in the old place, each with its place in journals.
  function movedJournals(entries, journals) {
    return entries.filter(function (entry) { return /^\.state\/qor\/recovery\/[^/]+\.journal$/.test(entry); })
      .map(function (entry) { return { from: entry, to: journals + "/" + entry.slice(OLD_JOURNALS.length + 1) }; });
  }

  function create() {
    const known = new Map();
    const stamped = function (changed, removed, stampOf) { return { changed, stamps: changed.map(stampOf), removed }; };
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
        return stamped(changed, removed, stampOf);
      },
      // As pending, for a storage that may have lost what it held: every entry is written.
      pendingAfresh(entries, stampOf, exists) {
        return stamped(entries.slice(), [...known.keys()].filter(function (entry) { return !exists(entry); }), stampOf);
      },
      // The storage has taken what pending gave.
      stored(pending) {
        pending.changed.forEach(function (entry, i) { known.set(entry, pending.stamps[i]); });
        pending.removed.forEach(function (entry) { known.delete(entry); });
      },
    };
  }

  return { keptEntries, movedJournals, create };
})(typeof module === "object" ? require("./file_names.js") : qorFileNames);
if (typeof module === "object") module.exports = qorStorageBook;
