"use strict";
// The page's storage holds only what a person saved. A file given from outside goes to
// the program first: a refused picture, or one under a kept name, leaves the run in
// progress, the folder and the storage as they were, and a picture over unsaved changes
// asks first. Share link names are made plain or refused, and none reaches the page's
// hidden folder. Storage cleared or closed between two saves stores again at the
// second, and a save it still refuses offers what was drawn for download. Twenty saves
// leave no beside-file nor lock in the storage. A profile of the old layout has its
// journal moved to the hidden folder and its strays removed on the first start. JPEG and
// WebP pictures are decoded by the browser and open. The settings work by the keyboard,
// keep their switches and count from the next start.
//
//   node page_storage.js --page DIR
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { Browser, serve, sleep } = require("./chromium.js");
const { perform, settle, answering, waitForStart, reloadPage } = require("./run_scenarios.js");
const { readScenario } = require("./scenario.js");

const HERE = { file: "page_storage.js", line: 0 };
const WAIT_MS = 20000;
const HIDDEN = "/qor/.qor-page";
const JOURNALS = HIDDEN + "/qor/recovery";
const PICTURE = fs.readFileSync(path.join(__dirname, "../xvfb/scenarios/picture.png"));
const SPRITE = "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n";

const keyboard = { numLock: false };
// Presses the keys and waits until the program has taken them all (a save waits there
// until the storage has answered).
async function keys(tab, ...words) {
  await perform(tab, { ...HERE, verb: "key", words }, keyboard);
  await settle(tab);
}
async function scenario(tab, name) {
  for (const action of readScenario(path.join(__dirname, "scenarios", name))) await perform(tab, action, keyboard);
  await tab.evaluate("qorPage.syncing");
}

// What the page shows and holds.
const PAGE = `(() => {
  const text = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join("");
  const top = FS.readdir("/qor").filter((n) => n !== "." && n !== "..").sort();
  return { title: document.title, message: document.getElementById("message").textContent,
    messageLinks: [...document.querySelectorAll("#message a")].map((a) => a.download),
    links: [...document.querySelectorAll("#downloads a:not(.form)")].map((a) => a.download),
    top, files: Object.fromEntries(top.filter((n) => FS.isFile(FS.stat("/qor/" + n).mode)).map((n) => [n, text(FS.readFile("/qor/" + n))])),
    unsaved: qorPage.unsaved, opens: qorPage.opensTaken, screen: document.getElementById("screen").toDataURL() };
})()`;

// What the browser's storage holds: each key, with a file's bytes as text (null for a
// folder), read through a connection of its own.
const STORED = `new Promise((resolve, reject) => {
  const request = indexedDB.open(qorPage.folder);
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result, out = {};
    if (!db.objectStoreNames.contains("FILE_DATA")) return db.close(), resolve(out);
    const cursor = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return db.close(), resolve(out);
      out[c.key] = c.value.contents ? Array.from(c.value.contents, (b) => String.fromCharCode(b)).join("") : null;
      c.continue();
    };
    cursor.onerror = () => reject(cursor.error);
  };
})`;

async function until(tab, expression, what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    if (await tab.evaluate(expression)) return;
    await sleep(20);
  }
  throw new Error(what);
}

const openFile = (name, bytes) => `qorPage.openFile(new File([Uint8Array.from(atob(${JSON.stringify(Buffer.from(bytes).toString("base64"))}),
  (c) => c.charCodeAt(0))], ${JSON.stringify(name)}))`;

function linkTo(name, program) {
  const sprite = zlib.deflateRawSync(Buffer.from(program, "latin1")).toString("base64url");
  return "#" + new URLSearchParams({ name, sprite }).toString();
}

async function main() {
  const args = process.argv.slice(2);
  const server = await serve(path.resolve(args[args.indexOf("--page") + 1]));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const url = origin + "/qor.html";
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  const faults = [];
  const expect = (truth, fault) => { if (!truth) faults.push(fault); };
  const tabs = [];
  const open = async (at = url) => {
    const tab = await browser.open(at);
    tabs.push(tab);
    if (at === url) await waitForStart(tab);
    return tab;
  };
  try {
    // Refused pictures, and one declined, with unsaved changes in the editor.
    {
      const tab = await open();
      await scenario(tab, "drawn_saved.scn");
      await keys(tab, "plus", "space");
      const before = await tab.evaluate(PAGE), stored = await tab.evaluate(STORED);
      expect(before.title === "QOR - noname.bas *" && before.unsaved && stored["/qor/noname.bas"] === before.files["noname.bas"],
        `the run to keep: ${before.title}, unsaved ${before.unsaved}, stored ${Object.keys(stored)}`);
      const broken = Buffer.concat([PICTURE.subarray(0, 40), Buffer.alloc(60, 7)]);
      const cases = [
        { name: "noname.bas", bytes: PICTURE, message: /^QOR could not open noname\.bas exists: open it with qor noname\.bas/ },
        { name: "broken.png", bytes: broken, message: /^QOR could not open broken\.png: ./ },
        { name: "huge.png", bytes: Buffer.alloc(16), message: /^QOR could not open huge\.png: expected a sprite program or a PNG, GIF, BMP, JPEG or WebP picture/ },
      ];
      for (const { name, bytes, message } of cases) {
        const asked = await answering(tab, true, () => tab.evaluate(openFile(name, bytes)));
        const after = await tab.evaluate(PAGE);
        expect(message.test(after.message), `${name}: the bar says "${after.message}"`);
        expect(asked === 0, `${name}: a refused picture asked ${asked} times`);
        for (const field of ["title", "unsaved", "opens", "screen", "links", "top"])
          expect(JSON.stringify(after[field]) === JSON.stringify(before[field]),
            `${name}: the refusal changed the ${field}: ${JSON.stringify(after[field]).slice(0, 200)}`);
        expect(after.files["noname.bas"] === before.files["noname.bas"], `${name}: the kept noname.bas was replaced`);
        expect(JSON.stringify(await tab.evaluate(STORED)) === JSON.stringify(stored), `${name}: the storage changed`);
      }
      // A picture the program would open, declined at the question: nothing changes.
      const asked = await answering(tab, false, () => tab.evaluate(openFile("photo.png", PICTURE)));
      const after = await tab.evaluate(PAGE);
      expect(asked === 1, `a picture over unsaved changes asked ${asked} times`);
      expect(after.title === before.title && after.unsaved && after.opens === before.opens && after.screen === before.screen &&
        !after.top.includes("photo.png"), `the declined picture changed the run: ${after.title}, ${after.top}`);
      const accept = await tab.evaluate(`document.getElementById("open-input").accept.split(",")`);
      expect(["image/*", ".png", ".gif", ".bmp", ".jpg", ".jpeg", ".webp", ".bas"].every((a) => accept.includes(a)),
        `the picker accepts ${accept}`);
    }

    // Share link names.
    {
      const tab = await open();
      const cases = [
        { name: ".state", kept: "_state" }, { name: ".", kept: "_" }, { name: "..", kept: "_." },
        { name: "a\x01b\x7f/c.bas", kept: "a_b__c.bas" },
        { name: "\u732b.bas", message: "The link holds no sprite that QOR can open: \u732b.bas: expected a file name of code page 866 letters" },
        { name: "x".repeat(100000), message: "The link holds no sprite that QOR can open: " + "x".repeat(60) +
          "\u2026: expected a file name of at most 255 bytes, not 100000" },
      ];
      for (const { name, kept, message } of cases) {
        const before = await tab.evaluate(PAGE);
        await tab.evaluate(`location.hash = ${JSON.stringify(linkTo(name, SPRITE))}`);
        const shown = JSON.stringify(name.slice(0, 20));
        if (kept) {
          await until(tab, `qorPage.opensTaken > ${before.opens} && document.title === ${JSON.stringify("QOR - " + kept)}`,
            `the link named ${shown} did not open ${kept}: ${(await tab.evaluate(PAGE)).title}`);
          const after = await tab.evaluate(PAGE);
          expect(after.files[kept] === SPRITE, `the link named ${shown} is not kept as ${kept}: ${after.top}`);
        } else {
          await until(tab, `document.getElementById("message").textContent !== ""`, `the link named ${shown} says nothing`);
          const after = await tab.evaluate(PAGE);
          expect(after.message === message, `the link named ${shown} says "${after.message.slice(0, 200)}"`);
          expect(JSON.stringify(after.top) === JSON.stringify(before.top) && after.opens === before.opens,
            `the link named ${shown} changed the folder or the run: ${after.top}`);
        }
      }
      const after = await tab.evaluate(PAGE);
      expect(after.top.filter((n) => n.startsWith(".")).join() === ".qor-page", `the folder's top holds ${after.top}`);
      // The run of the link named .state keeps its journal in the hidden folder.
      await tab.evaluate(`location.hash = ${JSON.stringify(linkTo(".state", SPRITE))}`);
      await until(tab, `document.title === "QOR - _state"`, "the link named .state did not open again");
      await keys(tab, "plus", "space");
      await until(tab, `(${STORED}).then((s) => Object.keys(s).some((k) => k.startsWith("${JOURNALS}/") && k.endsWith(".journal")))`,
        "no journal of the run on _state reached the storage");
      const stored = Object.keys(await tab.evaluate(STORED));
      expect(stored.every((key) => key.startsWith(HIDDEN)), `what the links gave reached the storage unsaved: ${stored}`);
    }

    // Storage that goes away between two saves, then refuses one.
    {
      const tab = await open();
      await scenario(tab, "drawn_saved.scn");
      const closeStorage = async (then) => {
        await until(tab, "IDBFS.dbs[qorPage.folder] !== undefined", "the page did not open its storage again");
        await tab.evaluate(`IDBFS.dbs[qorPage.folder].close(); ${then}`);
      };
      const ways = [
        { way: "cleared", go: () => tab.send("Storage.clearDataForOrigin", { origin, storageTypes: "indexeddb" }) },
        // The connection the page keeps; a store that found the storage cleared may still be
        // opening it again.
        { way: "closed", go: () => closeStorage("") },
        // Closed, and its next opening refused, as while the browser clears it.
        { way: "closed and refused once", go: () => closeStorage(`const real = IDBFS.indexedDB;
          IDBFS.indexedDB = () => ({ open() {
            IDBFS.indexedDB = real;
            const request = {};
            setTimeout(() => request.onerror({ preventDefault() {} }), 0);
            return request;
          } });`) },
      ];
      for (const { way, go } of ways) {
        await go();
        await keys(tab, "plus", "space", "s");
        await tab.evaluate("qorPage.syncing");
        const after = await tab.evaluate(PAGE), stored = await tab.evaluate(STORED);
        expect(after.title === "QOR - noname.bas", `the save after the storage was ${way}: ${after.title}`);
        expect(/^The browser's storage had gone away \(.*\); it is open again and keeps noname\.bas\.$/.test(after.message),
          `the save after the storage was ${way} says "${after.message}"`);
        expect(stored["/qor/noname.bas"] === after.files["noname.bas"], `the storage ${way} did not take the save again`);
      }
      await reloadPage(tab);
      const reloaded = await tab.evaluate(PAGE);
      expect(reloaded.files["noname.bas"] !== undefined && reloaded.links.includes("noname.bas"), `after a reload the folder holds ${reloaded.top}`);
      // Still refused: FAILED, and what was drawn offered for download.
      await scenario(tab, "drawn_saved.scn");
      await tab.evaluate(`qorPage.failStorage = "UnknownError: the storage is gone"`);
      await keys(tab, "plus", "space", "s");
      await tab.evaluate("qorPage.syncing");
      const failed = await tab.evaluate(PAGE);
      expect(failed.message.startsWith("FAILED: noname.bas could not be kept in the browser (UnknownError") &&
        JSON.stringify(failed.messageLinks) === '["noname.bas"]', `a refused save says "${failed.message}", offers ${failed.messageLinks}`);
      const offered = await tab.evaluate(`fetch(document.querySelector("#message a").href).then((r) => r.arrayBuffer())
        .then((b) => Array.from(new Uint8Array(b), (c) => String.fromCharCode(c)).join(""))`);
      expect(offered === failed.files["noname.bas"], "the download offered is not what was drawn and saved");
      await tab.evaluate(`qorPage.failStorage = null`);
    }

    // Twenty saves: no beside-file nor lock in the storage, the folder or the bar.
    {
      const tab = await open();
      await scenario(tab, "drawn_saved.scn");
      for (let i = 0; i < 20; i++) {
        await keys(tab, "plus", "space", "s");
        await tab.evaluate("qorPage.syncing");
      }
      const stored = Object.keys(await tab.evaluate(STORED));
      expect(stored.every((key) => key === "/qor/noname.bas" || (key.startsWith(HIDDEN) && !key.endsWith(".lock"))),
        `after 20 saves the storage holds ${stored}`);
      await reloadPage(tab);
      const after = await tab.evaluate(PAGE);
      expect(JSON.stringify(after.top) === '[".qor-page","noname.bas"]' && JSON.stringify(after.links) === '["noname.bas"]',
        `after 20 saves and a reload the folder holds ${after.top}, the bar links ${after.links}`);
    }

    // A profile of the old layout: its journal moves, its strays go.
    {
      const drawn = await open();
      await scenario(drawn, "drawn_saved.scn");
      await keys(drawn, "plus", "space");
      await until(drawn, `FS.readdir("${JOURNALS}").some((n) => n.endsWith(".journal")) && qorPage.syncs > 0`, "no journal");
      const journal = await drawn.evaluate(`(() => { const n = FS.readdir("${JOURNALS}").find((n) => n.endsWith(".journal"));
        return { name: n, bytes: btoa(String.fromCharCode(...FS.readFile("${JOURNALS}/" + n))) }; })()`);
      const old = await open(origin + "/qor.webmanifest");
      await old.evaluate(`new Promise((resolve, reject) => {
        const request = indexedDB.open("/qor", 21);
        request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result, transaction = db.transaction(["FILE_DATA"], "readwrite"), store = transaction.objectStore("FILE_DATA");
          const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
          const folder = (key) => store.put({ timestamp: new Date(), mode: 0o40755 }, key);
          const file = (key, contents) => store.put({ timestamp: new Date(), mode: 0o100644, contents }, key);
          folder("/qor/.state"); folder("/qor/.state/qor"); folder("/qor/.state/qor/recovery");
          file("/qor/.state/qor/recovery/${journal.name}", bytes(atob("${journal.bytes}")));
          file("/qor/.state/qor/recovery/old.lock", bytes("1\\nold.journal\\n"));
          file("/qor/.noname.bas.qor-save.0123456789ab", bytes("half a save"));
          file("/qor/\\u732b.bas", bytes(${JSON.stringify(SPRITE)}));
          file("/qor/cat.bas", bytes(${JSON.stringify(SPRITE)}));
          transaction.oncomplete = () => { db.close(); resolve(); };
          transaction.onerror = () => reject(transaction.error);
        };
      })`);
      await old.send("Page.navigate", { url });
      await waitForStart(old);
      await until(old, "document.querySelectorAll('#recoveries button').length > 0", "the moved journal is not offered");
      await old.evaluate("qorPage.syncing");
      const after = await old.evaluate(PAGE), stored = Object.keys(await old.evaluate(STORED)).sort();
      const offer = await old.evaluate("[...document.querySelectorAll('#recoveries button')].map((b) => b.textContent)");
      expect(JSON.stringify(offer) === '["Recover noname.bas","Discard"]', `the old profile offers ${offer}`);
      expect(JSON.stringify(after.top) === '[".qor-page","cat.bas"]' && JSON.stringify(after.links) === '["cat.bas"]',
        `the old profile's folder holds ${after.top}, the bar links ${after.links}`);
      const expected = ["/qor/.qor-page", "/qor/.qor-page/qor", JOURNALS, JOURNALS + "/" + journal.name, "/qor/cat.bas"].sort();
      expect(JSON.stringify(stored) === JSON.stringify(expected), `the old profile's storage holds ${stored}`);
    }

    // JPEG and WebP, decoded by the browser, open as pictures.
    {
      const tab = await open();
      for (const [type, name] of [["image/jpeg", "photo.jpg"], ["image/webp", "photo.webp"]]) {
        const before = await tab.evaluate("qorPage.opensTaken");
        await answering(tab, true, () => tab.evaluate(`new Promise((resolve) => {
          const surface = document.createElement("canvas");
          surface.width = 6;
          surface.height = 4;
          const drawing = surface.getContext("2d");
          drawing.fillStyle = "#ff0000";
          drawing.fillRect(0, 0, 6, 4);
          drawing.fillStyle = "#0000ff";
          drawing.fillRect(0, 0, 3, 4);
          surface.toBlob((blob) => resolve(qorPage.openFile(new File([blob], ${JSON.stringify(name)}))), ${JSON.stringify(type)}, 1);
        })`));
        await until(tab, `qorPage.opensTaken > ${before} || document.getElementById("message").textContent !== ""`,
          `${name} was neither opened nor refused`);
        const after = await tab.evaluate(PAGE);
        expect(after.opens === before + 1 && after.message === "", `${name}: opens ${after.opens - before}, the bar says "${after.message}"`);
        await until(tab, `document.title.startsWith("QOR - photo.bas")`, `${name} did not open as photo.bas: ${(await tab.evaluate(PAGE)).title}`);
        const decoded = await tab.evaluate(`(() => { const d = new DataView(FS.readFile("/qor-pictures/${name}").buffer);
          return [d.getUint32(8, true), d.getUint32(12, true)]; })()`);
        expect(JSON.stringify(decoded) === "[6,4]", `${name}: the browser decoded ${decoded}`);
      }
    }

    // The settings by the keyboard: Enter on Settings opens them, Tab goes on to the
    // switches and space ticks one, Esc closes them, and none of these keys reaches the
    // program. The dialog in English comes at the next start, not in the run under way:
    // Start again after the run's end shows what the page loaded again with the switch
    // shows. Unticked, the switch stays off in the page loaded again.
    {
      const tab = await open();
      const settings = `({ open: document.getElementById("settings").open, focus: document.activeElement.id ||
        document.activeElement.tagName, english: document.getElementById("english-switch").checked,
        stored: localStorage.getItem("qor setting language"), taken: qorPage.takenAt, pending: qorPage.presses.length })`;
      // The dialog's first line, which its text cursor never reaches.
      const screen = `(() => { const canvas = document.getElementById("screen");
        return Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, 16).data).join(","); })()`;
      const russian = await tab.evaluate(screen);
      const before = await tab.evaluate(settings);
      await tab.evaluate("document.querySelector('#settings summary').focus()");
      await keys(tab, "Return");
      const opened = await tab.evaluate(settings);
      expect(opened.open, `Enter on Settings left them ${JSON.stringify(opened)}`);
      await keys(tab, "Tab", "Tab");
      const reached = await tab.evaluate(settings);
      expect(reached.focus === "english-switch", `two Tabs from Settings reach ${reached.focus}`);
      await keys(tab, "space", "Escape");
      const closed = await tab.evaluate(settings);
      expect(!closed.open && closed.focus === "SUMMARY" && closed.english && closed.stored === "en",
        `space and Esc in the settings left ${JSON.stringify(closed)}`);
      expect(closed.taken === before.taken && closed.pending === 0, "a key in the settings reached the program");
      expect((await tab.evaluate(screen)) === russian, "the run under way changed its dialog");
      await keys(tab, "ctrl+Pause", "space");
      await until(tab, "qorPage.endedStatus !== null", "Ctrl+Break did not end the run");
      await keys(tab, "Return");
      await until(tab, "qorPage.endedStatus === null && qorPage.idles > qorPage.takenAt", "Enter did not start again");
      const again = await tab.evaluate(screen);
      await reloadPage(tab);
      const reloaded = await tab.evaluate(screen);
      expect(again !== russian && again === reloaded, "Start again does not show the dialog the page loaded again shows");
      await tab.evaluate("document.getElementById('english-switch').click()");
      await reloadPage(tab);
      const off = await tab.evaluate(settings);
      expect(!off.english && off.stored === "ru" && (await tab.evaluate(screen)) === russian,
        `unticked, the page loaded again has ${JSON.stringify(off)}`);
    }

    for (const tab of tabs) faults.push(...tab.errors.map((error) => "the page reported: " + error));
  } finally {
    server.close();
    await browser.close();
  }
  if (faults.length > 0) console.log(`FAIL page storage:\n  ${faults.join("\n  ")}`);
  else console.log("PASS page storage");
  return faults.length === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error("page_storage: " + error.message);
  process.exit(1);
});
