// The working folder in the browser's storage (IndexedDB), file by file, as its book
// says; tabs tell each other what they stored or deleted, and each takes the other's
// files in. Each tab holds a lock of its own for as long as it lives and notes which
// journals it stored: a journal whose tab still holds its lock is a live run's.
function qorStorage(page, parts) {
  const book = qorStorageBook.create();
  let storage = false;  // the folder is kept in IndexedDB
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
  function folderFiles() {
    return FS.readdir(page.folder).filter(function (name) { return FS.isFile(FS.stat(pathOf(name)).mode); });
  }
  // The saved files and the journals.
  function keptEntries() {
    let journals = null;
    try {
      journals = FS.readdir(pathOf(qorStorageBook.JOURNAL_FOLDERS[2]));
    } catch (error) {
      // No journal folder yet.
    }
    return qorStorageBook.keptEntries(folderFiles(), journals);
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

  // Runs work(store) in one transaction on the folder's object store.
  function inStorage(mode, work) {
    return new Promise(function (resolve, reject) {
      IDBFS.getDB(page.folder, function (error, db) {
        if (error) return reject(error);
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

  // Writes the files this tab changed (or the one named) to the browser's storage, and
  // drops from it those this tab removed, one write after the other; answers "" or why
  // they could not be kept. A refused write is told in the message line and the file's
  // link goes, so that nothing looks kept that is not; the next change tries again.
  function store(only) {
    const done = page.syncing.then(async function () {
      if (!storage) return "";
      const pending = book.pending(keptEntries(), stampOf, exists, only);
      const { changed, removed } = pending;
      if (changed.length === 0 && removed.length === 0) return "";
      try {
        if (page.failStorage) throw new Error(page.failStorage);
        await inStorage("readwrite", function (objects) {
          for (const name of changed)
            IDBFS.loadLocalEntry(pathOf(name), function (error, entry) {
              if (!error) IDBFS.storeRemoteEntry(objects, pathOf(name), entry, function () {});
            });
          for (const name of removed) IDBFS.removeRemoteEntry(objects, pathOf(name), function () {});
        });
      } catch (error) {
        page.storeFailures++;
        const why = "the browser's storage refused it (" + (error.message || error) + ")";
        // The folder's own files by name; the recovery journals' folder as a whole.
        const shown = changed.filter(function (name) { return !name.includes("/"); });
        if (shown.length < changed.length) shown.push("the recovery journal");
        parts.bar.tell("FAILED: " + shown.join(", ") + " could not be kept in the browser (" +
          (error.message || error) + "); the next save tries again.");
        parts.bar.makeLinks(changed);
        return why;
      }
      book.stored(pending);
      noteOwners(changed, removed);
      page.syncs++;
      // A journal is its own tab's: another tab would take a live run's for an ended one.
      const own = function (name) { return !qorStorageBook.isJournal(name); };
      if (tabs) tabs.postMessage({ stored: changed.filter(own), deleted: removed.filter(own) });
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

  // Takes in the files another tab stored or deleted.
  if (tabs) tabs.onmessage = function (event) {
    page.syncing = page.syncing.then(async function () {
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
      await new Promise(function (resolve, reject) {
        FS.syncfs(true, function (error) { error ? reject(error) : resolve(); });
      });
      storage = true;
      book.noteAll(keptEntries(), stampOf);
    } catch (error) {
      // Without IndexedDB (some browsers refuse it to file:// pages) the files last
      // as long as the page.
      console.error("QOR: saved files will not outlive this page", error);
    }
    FS.chdir(path);
  }

  return { pathOf, folderFiles, store, deleteFile, noteGiven, heldByLiveTab, mount };
}
