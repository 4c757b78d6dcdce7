// The page's start, from its head, while the rest of the page loads: the browser's
// storage of the working folder is looked for and opened and, on the page served
// beside its files, qor.wasm is fetched and compiled. The page's script hands both to
// the program (page.js, storage.js).
var qorStart = (function () {
  // The program mounts its working folder at /qor (hosts/page_main.cpp), kept in the
  // database of that name, opened as Emscripten's IDBFS opens it.
  const folder = "/qor", version = 21, files = "FILE_DATA";
  // Whether the browser holds that database: on a first visit there is nothing to read,
  // and the folder need not wait for its storage to open, unless another tab told news
  // of its files meanwhile (storage.js).
  let kept;
  try {
    kept = indexedDB.databases().then(function (all) {
      return all.some(function (database) { return database.name === folder; });
    }, function () { return true; });
  } catch (error) {
    kept = Promise.resolve(true);
  }
  let news = false;
  const tabs = "BroadcastChannel" in window ? new BroadcastChannel("qor-folder") : null;
  if (tabs) tabs.onmessage = function () { news = true; };
  function heard() {
    if (tabs) tabs.close();
    return news;
  }
  const storage = new Promise(function (resolve) {
    let request;
    try {
      request = indexedDB.open(folder, version);
    } catch (error) {
      return resolve(null);
    }
    // Only a new database is made here; one of an older version fails this opening,
    // and the program's own opening upgrades it.
    request.onupgradeneeded = function () {
      request.result.createObjectStore(files).createIndex("timestamp", "timestamp");
    };
    request.onsuccess = function () { resolve(request.result); };
    // The program's own opening tries again, and tells why it fails.
    request.onerror = function (event) {
      event.preventDefault();
      resolve(null);
    };
    request.onblocked = function () { resolve(null); };
  });
  let program = null;
  if (document.querySelector("link[rel=manifest]") && WebAssembly.compileStreaming) {
    // A server that does not call it application/wasm has it compiled from its bytes.
    program = WebAssembly.compileStreaming(fetch("qor.wasm")).catch(function () {
      return fetch("qor.wasm").then(function (response) { return response.arrayBuffer(); }).then(function (bytes) {
        return WebAssembly.compile(bytes);
      });
    });
  }
  return { folder, files, kept, heard, storage, program };
})();
