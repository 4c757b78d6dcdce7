// The page's side of the program, put together from its parts: qorPage is what the
// program calls (web_page.cpp) and what tests read. page holds the state the parts
// share; parts holds each part's own calls for the others.
var qorPage = (function () {
  const page = {
    setup: null,      // what the program tells the page at its start (web_page.h)
    presses: [],      // keydowns not yet taken by the program
    opened: null,     // the name of a file given to open, not yet taken
    folder: null,
    links: [],
    waiter: null,     // ends the program's wait for input
    starter: null,    // ends the wait to start again
    syncing: Promise.resolve(),
    folderLookDue: true,  // the program looks at its folder at its next wait
    // For tests and measurements.
    // idles counts the key reads that found nothing, takenAt is idles at the last
    // press taken, resting tells that the program waits for input because nothing can
    // change before, opensTaken counts the files the program has been given to open.
    folderChanges: 0, // the offered pictures belong to the folder as it was then
    idles: 0, takenAt: 0, resting: false, opensTaken: 0, frames: 0, firstFrameAt: null, endedStatus: null, syncs: 0, latencies: [], untaken: [],
    storeFailures: 0, tabNews: 0, failStorage: null,  // failStorage: a reason that makes the next store fail
  };

  const parts = {
    // Calls the program's function name with text arguments, and gives its answer, as
    // text when asText. (Emscripten's ccall takes a program that waits for one that is
    // still running and answers with a promise that never settles.)
    call(name, args, asText) {
      const texts = args.map(function (arg) { return Module.allocateUTF8(arg); });
      try {
        const answer = Module["_" + name].apply(null, texts);
        return asText ? Module.UTF8ToString(answer) : answer;
      } finally {
        texts.forEach(function (text) { Module._free(text); });
      }
    },
  };
  qorChoices(page);
  parts.screen = qorScreen(page);
  parts.input = qorInput(page, parts);
  parts.pad = qorPad(page, parts);
  parts.bar = qorBar(page, parts);
  parts.storage = qorStorage(page, parts);
  parts.shares = qorShares(page, parts);
  parts.pictures = qorPictures(page, parts);
  parts.opening = qorOpening(page, parts);
  qorRuns(page, parts);

  page.start = function (setup) { page.setup = setup; };

  page.mountFolder = async function (path) {
    await parts.storage.mount(path);
    parts.bar.makeLinks();
  };

  // Once the journals have their place, the folder is what the storage keeps (written
  // there while the run starts; what is stored later waits for it), and the sprite of
  // the link the page was opened at opens.
  page.keepJournals = async function (path) {
    parts.storage.keepJournals(path).catch(console.error);
    parts.bar.makeLinks();
    await parts.shares.openLinked();
  };

  page.folderChanged = function () {
    // Saved files are asked to outlive the browser's clean-ups, once.
    if (!page.persistAsked && navigator.storage && navigator.storage.persist) {
      page.persistAsked = true;
      navigator.storage.persist().catch(function () {});
    }
    parts.storage.store();
    parts.bar.makeLinks();
    parts.shares.offer().catch(console.error);
  };

  // Once the program has shown its first frame the keys go to the screen (the focus
  // would lay the page out before) and, served with its manifest, the page keeps its
  // files for use offline.
  page.firstFrameShown = function () {
    parts.screen.canvas.focus();
    if (!document.querySelector("link[rel=manifest]") || !navigator.serviceWorker) return;
    navigator.serviceWorker.register("qor-sw.js").catch(function (error) {
      // Offline, a page the worker already keeps cannot look for a newer worker.
      if (!navigator.serviceWorker.controller) console.error("QOR: the page will not be kept for use offline", error);
    });
  };
  return page;
})();
var Module = { canvas: document.getElementById("screen") };
// The program compiled while the page loaded (head_start.js).
if (qorStart.program) Module.instantiateWasm = function (imports, receive) {
  qorStart.program.then(function (program) { return WebAssembly.instantiate(program, imports); }).then(function (instance) {
    receive(instance);
  }, function (error) {
    console.error("QOR: the program could not start", error);
  });
  return {};
};
