// The working folder in the browser's storage (IndexedDB), file by file, as its book
// says; tabs tell each other what they stored or deleted, and each takes the other's
// files in. Each tab holds a lock of its own for as long as it lives and notes which
// journals it stored: a journal whose tab still holds its lock is a live run's.
function qorStorage(page, parts) {
  const book = qorStorageBook.create();
  let storage = false;  // the folder is kept in IndexedDB
  let journals = null;  // the journals' folder, by its path in the folder
  const tabs = "BroadcastChannel" in window ? new BroadcastChannel("qor-folder") : null;

  function pathOf(name) { return page.folder + "/" + name; }
  function stampOf(name) {
    const status = FS.stat(pathOf(name));
    return FS.isDir(status.mode) ? "folder" : status.mtime.getTime() + ":" + status.size;
  }
  function exists(name) {
    try {
      FS.stat(pathOf(name));
      return true;
    } catch (error) {
      return false;
    }
  }
  function filesIn(folder) {
    return FS.readdir(pathOf(folder)).filter(function (name) {
      return name !== "." && name !== ".." && FS.isFile(FS.stat(pathOf(folder + "/" + name)).mode);
    });
  }
  // A person's files: what the bar lists.
  function folderFiles() {
    return FS.readdir(page.folder).filter(function (name) {
      return qorFileNames.isPersons(name) && FS.isFile(FS.stat(pathOf(name)).mode);
    });
  }
  // The saved files and the journals.
  function keptEntries() {
    const top = FS.readdir(page.folder).filter(function (name) { return FS.isFile(FS.stat(pathOf(name)).mode); });
    let names = null;
    try {
      if (journals !== null) names = filesIn(journals);
    } catch (error) {
      // No journal folder yet.
    }
    return qorStorageBook.keptEntries(top, journals, names);
  }
  // Every entry of the folder, folders before what they hold.
  function allEntries(folder) {
    const entries = [];
    for (const name of FS.readdir(folder === "" ? page.folder : pathOf(folder))) {
      if (name === "." || name === "..") continue;
      const entry = folder === "" ? name : folder + "/" + name;
      entries.push(entry);
      if (FS.isDir(FS.stat(pathOf(entry)).mode)) entries.push(...allEntries(entry));
    }
    return entries;
  }

  const tabId = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2);
  const TAB_LOCK = "qor-tab-";
  if (navigator.locks) navigator.locks.request(TAB_LOCK + tabId, function () { return new Promise(function () {}); });
  function ownerKey(journal) { return "qor-journal-tab:" + journal.split("/").pop(); }
  function noteOwners(stored, gone) {
    try {
      for (const name of stored) if (name.endsWith(".journal")) localStorage.setItem(ownerKey(name), tabId);
      for (const name of gone) localStorage.removeItem(ownerKey(name));
    } catch (error) {
      // No local storage here: every journal is offered, as without locks.
    }
  }
  // Whether the journal is held by a tab that still lives.
  async function heldByLiveTab(journal) {
    let owner = null;
    try {
      owner = localStorage.getItem(ownerKey(journal));
    } catch (error) {
      // No local storage: the journal is offered.
    }
    if (!owner || !navigator.locks) return false;
    const state = await navigator.locks.query();
    return state.held.some(function (lock) { return lock.name === TAB_LOCK + owner; });
  }

  // The storage did not open. IDBFS gives a refused open without its error (it reads it
  // from the wrong object).
  function refusedOpen(error) {
    const refused = new Error(error ? String(error.message || error) : "the browser's storage could not be opened");
    refused.refusedOpen = true;
    return refused;
  }

  // Runs work(store) in one transaction on the folder's object store.
  function inStorage(mode, work) {
    return new Promise(function (resolve, reject) {
      IDBFS.getDB(page.folder, function (error, db) {
        if (error || !db) return reject(refusedOpen(error));
        let transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], mode);
        } catch (error) {
          return reject(error);
        }
        const done = work(transaction.objectStore(IDBFS.DB_STORE_NAME));
        transaction.oncomplete = function () { resolve(done); };
        transaction.onerror = transaction.onabort = function () {
          reject(transaction.error || new Error("the browser's storage refused the write"));
        };
      });
    });
  }

  // Writes the entries of pending in one transaction.
  async function write(pending) {
    if (page.failStorage) throw new Error(page.failStorage);
    await inStorage("readwrite", function (objects) {
      for (const name of pending.changed)
        IDBFS.loadLocalEntry(pathOf(name), function (error, entry) {
          if (!error) IDBFS.storeRemoteEntry(objects, pathOf(name), entry, function () {});
        });
      for (const name of pending.removed) IDBFS.removeRemoteEntry(objects, pathOf(name), function () {});
    });
  }

  // Opens the storage again and writes pending there. A storage being cleared refuses
  // to open for a moment: it is asked again twice, a little later each time.
  async function writeAfresh(pending) {
    for (let attempt = 1; ; attempt++) {
      delete IDBFS.dbs[page.folder];
      try {
        return await write(pending);
      } catch (error) {
        if (attempt === 3 || !error.refusedOpen) throw error;
        await new Promise(function (resolve) { setTimeout(resolve, 100 * attempt); });
      }
    }
  }

  // Writes the files this tab changed (or the one named) to the browser's storage, and
  // drops from it those this tab removed, one write after the other; answers "" or why
  // they could not be kept. A storage that refuses the write may have gone away (cleared,
  // or its database closed): it is opened again and given everything the tab keeps. One
  // that still refuses it is told in the message line, with a download link for each
  // file it did not keep, and the file's link in the bar goes, so that nothing looks
  // kept that is not; the next change tries again.
  function store(only) {
    const done = page.syncing.then(async function () {
      if (!storage) return "";
      const asked = book.pending(keptEntries(), stampOf, exists, only);
      if (asked.changed.length === 0 && asked.removed.length === 0) return "";
      let pending = asked;
      try {
        await write(pending);
      } catch (lost) {
        try {
          pending = book.pendingAfresh(keptEntries(), stampOf, exists);
          await writeAfresh(pending);
          const files = pending.changed.filter(qorFileNames.isPersons);
          parts.bar.tell("The browser's storage had gone away (" + (lost.message || lost) + "); it is open again" +
            (files.length > 0 ? " and keeps " + files.join(", ") : "") + ".");
        } catch (error) {
          page.storeFailures++;
          const why = "the browser's storage refused it (" + (error.message || error) + ")";
          // The folder's own files by name; the recovery journals' folder as a whole.
          const changed = asked.changed;
          const shown = changed.filter(qorFileNames.isPersons);
          if (shown.length < changed.length) shown.push("the recovery journal");
          parts.bar.tell("FAILED: " + shown.join(", ") + " could not be kept in the browser (" +
            (error.message || error) + "); the next save tries again.");
          parts.bar.offerUnkept(changed.filter(qorFileNames.isPersons));
          parts.bar.makeLinks(changed);
          return why;
        }
      }
      book.stored(pending);
      noteOwners(pending.changed, pending.removed);
      page.syncs++;
      // Only a person's files are news for another tab: a journal is its own tab's, and
      // another tab would take a live run's for an ended one.
      const stored = pending.changed.filter(qorFileNames.isPersons), deleted = pending.removed.filter(qorFileNames.isPersons);
      if (tabs && stored.length + deleted.length > 0) tabs.postMessage({ stored, deleted });
      return "";
    });
    page.syncing = done.then(function () {}, function () {});
    return done;
  }

  // A file the program's save wrote, kept before the save is told done.
  page.keep = function (path) {
    const name = path.startsWith(page.folder + "/") ? path.slice(page.folder.length + 1) : path;
    return store(name).catch(function (error) { return String(error.message || error); });
  };

  // Takes in the files another tab stored or deleted; a tab that has not yet mounted
  // the folder reads them with the rest.
  if (tabs) tabs.onmessage = function (event) {
    page.syncing = page.syncing.then(async function () {
      if (!storage) return;
      for (const name of event.data.deleted || []) {
        try {
          if (FS.isDir(FS.stat(pathOf(name)).mode)) FS.rmdir(pathOf(name));
          else FS.unlink(pathOf(name));
        } catch (error) { /* not here, or a folder not empty */ }
        book.forget(name);
      }
      const names = (event.data.stored || []).slice().sort();
      await inStorage("readonly", function (objects) {
        for (const name of names)
          IDBFS.loadRemoteEntry(objects, pathOf(name), function (error, entry) {
            if (!error && entry) IDBFS.storeLocalEntry(pathOf(name), entry, function () {
              book.note(name, stampOf(name));
            });
          });
      }).catch(console.error);
      page.tabNews++;
      page.folderLookDue = true;
      parts.bar.makeLinks();
    });
  };

  // Drops a file from the folder and the browser's storage, in every tab.
  function deleteFile(name) {
    if (!confirm("Delete " + name + " from the browser's storage?")) return;
    page.syncing = page.syncing.then(async function () {
      try { FS.unlink(pathOf(name)); } catch (error) { /* gone already */ }
      book.forget(name);
      if (storage) {
        try {
          await inStorage("readwrite", function (objects) { IDBFS.removeRemoteEntry(objects, pathOf(name), function () {}); });
        } catch (error) {
          parts.bar.tell("FAILED: " + name + " could not be deleted from the browser (" + (error.message || error) + ").");
        }
      }
      if (tabs) tabs.postMessage({ deleted: [name] });
      parts.bar.makeLinks();
    });
  }

  // A file put in the folder from outside, known as it is now.
  function noteGiven(name) { book.note(name, stampOf(name)); }

  // Mounts the folder at path with what the browser's storage holds of it.
  async function mount(path) {
    FS.mkdir(path);
    page.folder = path;
    try {
      FS.mount(IDBFS, {}, path);
      // The storage the page's start opened for the folder, when it is as IDBFS opens it;
      // with nothing kept there, the folder starts empty without waiting for it.
      const started = path === qorStart.folder;
      const handed = started && qorStart.storage.then(function (opened) {
        if (opened && opened.version === IDBFS.DB_VERSION && IDBFS.DB_STORE_NAME === qorStart.files && !IDBFS.dbs[path])
          IDBFS.dbs[path] = opened;
        else if (opened) opened.close();
      });
      if (!started || (await qorStart.kept) || qorStart.heard()) {
        await handed;
        await new Promise(function (resolve, reject) {
          FS.syncfs(true, function (error) { error ? reject(error) : resolve(); });
        });
      }
      storage = true;
      book.noteAll(allEntries(""), stampOf);
    } catch (error) {
      // Without IndexedDB (some browsers refuse it to file:// pages) the files last
      // as long as the page.
      console.error("QOR: saved files will not outlive this page", error);
    }
    FS.chdir(path);
  }

  // The journals live in the folder at path: those of the old place move there, and
  // whatever else the storage held that it does not keep (old locks, beside-files of
  // saves, files of names no save gives) goes, from the folder and the storage.
  function keepJournals(path) {
    journals = path.slice(page.folder.length + 1);
    const entries = allEntries("");
    for (const { from, to } of qorStorageBook.movedJournals(entries, journals)) {
      try {
        FS.rename(pathOf(from), pathOf(to));
      } catch (error) {
        console.error("QOR: a journal could not move", error);
      }
    }
    const kept = new Set(keptEntries().filter(function (entry) {
      return !qorFileNames.isPersons(entry) || parts.call("qor_name_refusal", [entry], true) === "";
    }));
    for (const entry of allEntries("").reverse()) {
      if (kept.has(entry)) continue;
      try {
        if (FS.isDir(FS.stat(pathOf(entry)).mode)) FS.rmdir(pathOf(entry));
        else FS.unlink(pathOf(entry));
      } catch (error) {
        // A folder that holds what the program made there since (a lock): it stays.
      }
    }
    return store();
  }

  return { pathOf, folderFiles, store, deleteFile, noteGiven, heldByLiveTab, mount, keepJournals };
}
