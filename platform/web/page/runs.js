// The runs on the page: the question before leaving with unsaved changes, the journals
// of ended runs offered for recovery, and the end of a run with its offer to start again.
function qorRuns(page, parts) {
  const canvas = parts.screen.canvas;
  const ended = document.getElementById("ended");

  // Leaving the page with unsaved changes asks first; they are in the journal too.
  page.unsaved = false;
  window.addEventListener("beforeunload", function (event) {
    if (!page.unsaved) return;
    event.preventDefault();
    event.returnValue = "";
  });

  // Recover opens the journal in the editor.
  page.recovering = null;
  page.takeRecovery = function () {
    const chosen = page.recovering;
    page.recovering = null;
    return chosen;
  };
  page.offerRecovery = function (file, journal) {
    const show = function () {
      parts.bar.offerRecovery(file, journal, function () {
        page.recovering = file;
        if (page.starter) page.starter(null);
        else parts.input.wake();
      }, function () {
        try { FS.unlink(journal); } catch (error) { console.error(error); }
        parts.storage.store();
      });
    };
    parts.storage.heldByLiveTab(journal).then(function (live) { if (!live) show(); }, show);
  };

  page.endAndWaitForStart = function (status, why) {
    page.endedStatus = status;
    document.getElementById("ended-text").textContent = why !== "" ? "QOR could not open " + why
      : status === 0 ? "QOR has ended." : "QOR has ended (status " + status + ").";
    ended.classList.add("shown");
    document.getElementById("start-again").focus();
    return new Promise(function (resolve) {
      page.starter = function (opened) {
        page.starter = null;
        page.endedStatus = null;
        page.presses = [];
        page.takenAt = page.idles;
        ended.classList.remove("shown");
        canvas.focus();
        resolve(opened);
      };
    });
  };
  document.getElementById("start-again").addEventListener("click", function () {
    if (page.starter) page.starter(null);
  });
}
