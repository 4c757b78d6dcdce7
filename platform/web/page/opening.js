// Files from the user's disk, picked with the bar's button or dropped on the page,
// opened in a new run as qor FILE opens them.
function qorOpening(page, parts) {
  const canvas = parts.screen.canvas;

  // Puts a file into the working folder and has the program open it. A file the
  // program refuses is not put in the folder, so it can never replace a kept file of
  // that name; a file too large for a sprite program is refused before it is read. The
  // file opened is kept in the browser's storage once the program saves it.
  page.openFile = async function (file) {
    const name = file.name.replace(/[\/\\]/g, "_");
    parts.bar.tell("");
    if (file.size > page.limits.mostFileBytes) {
      parts.bar.tell(name + ": expected a sprite program, not a file of " + file.size + " bytes");
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (parts.pictures.isPicture(bytes)) {
      await parts.pictures.decode(name, bytes);
    } else {
      FS.writeFile(parts.LINK_FILE, bytes);
      const refusal = parts.call("qor_sprite_refusal", [parts.LINK_FILE, name], true);
      FS.unlink(parts.LINK_FILE);
      if (refusal !== "") {
        parts.bar.tell("QOR could not open " + refusal);
        return;
      }
    }
    FS.writeFile(parts.storage.pathOf(name), bytes);
    parts.storage.noteGiven(name);
    page.folderChanged();
    openInNewRun(name);
  };

  // Ends the run (or the wait to start again) to open a file of the working folder in
  // a new run.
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

  return { openInNewRun };
}
