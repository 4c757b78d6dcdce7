// The bar above the picture: the message line, a download link and a delete button
// for each kept file with the sprite's other forms beside it, the sprite programs as
// pictures, the share link and the journals offered for recovery.
function qorBar(page, parts) {
  const canvas = parts.screen.canvas;
  const downloads = document.getElementById("downloads");
  const pictures = document.getElementById("pictures");
  const share = document.getElementById("share");
  const message = document.getElementById("message");
  const recoveries = document.getElementById("recoveries");

  let messageLinks = [];  // the message's own downloads, which go with it
  function tell(text) {
    for (const link of messageLinks) URL.revokeObjectURL(link);
    messageLinks = [];
    message.textContent = text;
  }

  function downloadLink(bytes, name, text, links = page.links) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    links.push(url);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = text;
    return link;
  }

  // A download link and a delete button for each file of the folder, but for those
  // that could not be kept.
  function makeLinks(unkept) {
    for (const link of page.links) URL.revokeObjectURL(link);
    page.links = [];
    downloads.textContent = "";
    pictures.textContent = "";
    page.folderChanges++;
    const names = parts.storage.folderFiles().filter(function (name) { return !(unkept || []).includes(name); }).sort();
    for (const name of names) {
      const file = document.createElement("span");
      file.dataset.file = name;
      file.appendChild(downloadLink(FS.readFile(parts.storage.pathOf(name)), name, name));
      const drop = document.createElement("button");
      drop.className = "delete";
      drop.textContent = "\u00d7";
      drop.title = "Delete " + name;
      drop.addEventListener("click", function () { parts.storage.deleteFile(name); canvas.focus(); });
      file.appendChild(drop);
      downloads.appendChild(file);
    }
  }

  // Beside a message of files the storage did not keep: a download link for each, so
  // that what was drawn can still leave the tab.
  function offerUnkept(names) {
    if (names.length === 0) return;
    message.append(" Download: ");
    for (const name of names) message.appendChild(downloadLink(FS.readFile(parts.storage.pathOf(name)), name, name, messageLinks));
  }

  // A further download beside a saved file, such as the sprite in another form.
  page.addDownload = function (file, text, name, bytes) {
    for (const span of downloads.children) {
      if (span.dataset.file !== file) continue;
      const link = downloadLink(bytes, name, text);
      link.className = "form";
      span.appendChild(link);
    }
  };

  // A picture of a sprite program, offered until the folder next changes.
  function offerPicture(name, blob) { pictures.appendChild(downloadLink(blob, name, name)); }

  // The link to a saved sprite, with a button that copies it.
  function offerShare(href, name) {
    share.textContent = "Share: ";
    const link = document.createElement("a");
    link.href = href;
    link.target = "_blank";
    link.rel = "noopener";
    link.textContent = "a link to " + name;
    const copy = document.createElement("button");
    copy.textContent = "Copy";
    copy.addEventListener("click", function () {
      navigator.clipboard.writeText(href).then(function () { copy.textContent = "Copied"; },
        function () { copy.textContent = "Not copied"; });
      canvas.focus();
    });
    share.append(link, copy);
  }

  // Recover and Discard for the journal of an ended run that was to be saved to file.
  function offerRecovery(file, journal, recover, discard) {
    for (const offer of recoveries.children) if (offer.dataset.journal === journal) return;
    const offer = document.createElement("span");
    offer.dataset.journal = journal;
    const recoverButton = document.createElement("button");
    recoverButton.textContent = "Recover " + file;
    const discardButton = document.createElement("button");
    discardButton.textContent = "Discard";
    recoverButton.addEventListener("click", function () {
      offer.remove();
      recover();
      canvas.focus();
    });
    discardButton.addEventListener("click", function () {
      offer.remove();
      discard();
      canvas.focus();
    });
    offer.append(recoverButton, " ", discardButton);
    recoveries.appendChild(offer);
  }

  return { tell, offerUnkept, makeLinks, offerPicture, offerShare, offerRecovery };
}
