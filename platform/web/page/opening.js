// Files from outside: picked with the bar's button, dropped on the page, or carried by
// a share link. Each goes to the program first, from a place of its own outside the
// folder; only what the program accepts as a sprite program or a picture reaches the
// folder and opens, and nothing of the run in progress changes before then. A file
// joins the folder beside any kept file of its name, never over it, and is not kept in
// the browser's storage until the program saves it.
function qorOpening(page, parts) {
  const canvas = parts.screen.canvas;

  function readKept(name) {
    try {
      return FS.readFile(parts.storage.pathOf(name));
    } catch (error) {
      return null;
    }
  }

  // Why the program would not open the bytes as the file name of the folder, or "". A
  // picture is decoded first, and its pixels stay for the run.
  async function refusalOf(name, bytes, picture) {
    const place = page.setup.givenFiles + name;
    if (!FS.analyzePath(page.setup.givenFiles).exists) FS.mkdir(page.setup.givenFiles);
    FS.writeFile(place, bytes);
    try {
      if (picture) await parts.pictures.decode(name, bytes);
      return parts.call("qor_open_refusal", [place, name], true);
    } finally {
      FS.unlink(place);
    }
  }

  // The file given under the name opened in a new run, or its refusal told by refused.
  async function open(given, bytes, refused) {
    const plain = qorFileNames.plain(given, page.setup.longestName);
    if (plain.refusal) return refused(plain.refusal);
    const name = plain.name, kept = qorShareLinks.keptName(name, bytes, readKept);
    const picture = parts.pictures.isPicture(bytes);
    // A picture opens as the sprite file of its name: that of the name it is kept under too.
    const refusal = (await refusalOf(name, bytes, picture)) || (kept !== name && picture ? await refusalOf(kept, bytes, picture) : "");
    if (refusal !== "") return refused(refusal);
    // A picture replaces the run in progress: with unsaved changes, that is asked first.
    if (picture && page.unsaved && !confirm("Open the picture " + qorFileNames.shown(name) +
        "? The changes not saved stay only in the recovery journal.")) return;
    if (readKept(kept) === null) {
      FS.writeFile(parts.storage.pathOf(kept), bytes);
      parts.storage.noteGiven(kept);
    }
    page.folderChanged();
    openInNewRun(kept);
  }

  // A file from the user's disk: one too large for a sprite program is refused before
  // it is read.
  page.openFile = async function (file) {
    parts.bar.tell("");
    if (file.size > page.setup.largestFile) {
      parts.bar.tell(qorFileNames.shown(file.name) + ": expected a sprite program, not a file of " + file.size + " bytes");
      return;
    }
    await open(file.name, new Uint8Array(await file.arrayBuffer()), function (refusal) {
      parts.bar.tell("QOR could not open " + refusal);
    });
  };

  // Ends the run (or the wait to start again) to open a file in a new run.
  function openInNewRun(name) {
    if (page.starter) {
      page.opensTaken++;
      return page.starter(name);
    }
    page.opened = name;
    parts.input.wake();
  }

  const openInput = document.getElementById("open-input");
  document.getElementById("open-button").addEventListener("keydown", function (event) {
    if (event.key === "Enter" || event.key === " ") openInput.click();
  });
  openInput.addEventListener("change", function () {
    if (openInput.files.length > 0) page.openFile(openInput.files[0]).catch(console.error);
    openInput.value = "";
    canvas.focus();
  });
  document.addEventListener("dragover", function (event) {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", function () { document.body.classList.remove("dragging"); });
  document.addEventListener("drop", function (event) {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length > 0) page.openFile(files[0]).catch(console.error);
  });

  return { open };
}
