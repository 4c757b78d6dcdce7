"use strict";
// Types each window-test scenario into the page in headless Chromium and checks that
// the page saves the same files, byte for byte, offers each saved sprite in the other
// forms as qor --form writes them, and shows the same final picture as
// the headless run of the same scenario. Prints "N passed, N failed"; exits non-zero
// when any failed.
//
//   node run_scenarios.js --page DIR|PAGE.html --scenario-tool QOR_SCENARIO [--open FILE] [--arrow-keys]
//     [--lang en] [--view zoomed] SCENARIO...
//
// DIR holds qor.html, qor.js and qor.wasm, served over HTTP; a PAGE.html given instead
// of DIR is opened from file:// (the single-file variant). --open FILE makes the next scenario a run
// that opens FILE, as qor FILE does: the page is given the file as soon as it has
// started. --arrow-keys, --lang en and --view zoomed make the next scenario a run with the
// page's switch "Arrow keys move", "Dialog in English" or "Start zoomed" ticked in its
// settings, by a press on each, the settings closed with Esc and the page loaded again,
// which must keep them, and the headless run with the same option. "pitch N" in a
// scenario requires the zoomed view's grid cells to be at least N CSS pixels apart.
// CHROMIUM names the browser (default chromium).
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { Browser, serve, sleep } = require("./chromium.js");
const { readScenario, keyPresses, textPresses } = require("./scenario.js");

const SETTLE_MS = 30000;
// qor_scenario's status for a run whose scenario was used up.
const SCRIPT_ENDED = 100;
const START_MS = 30000;
const SCENARIO_MS = 120000;

// The switches of the page's settings, each by the option of qor that it stands for.
const SWITCHES = [
  { option: ["--arrow-keys"], box: "arrows-switch", name: "the arrow keys' switch" },
  { option: ["--lang", "en"], box: "english-switch", name: "the dialog in English" },
  { option: ["--view", "zoomed"], box: "zoomed-switch", name: "the zoomed view at the start" },
];

// A switch's option at argv[i], or null.
function switchAt(argv, i) {
  return SWITCHES.find((s) => s.option.every((word, k) => argv[i + k] === word)) || null;
}

function parseArguments(argv) {
  const options = { scenarios: [] };
  let opening = null, switches = [];
  for (let i = 0; i < argv.length; i++) {
    const given = switchAt(argv, i);
    if (argv[i] === "--page") options.page = path.resolve(argv[++i]);
    else if (argv[i] === "--scenario-tool") options.tool = path.resolve(argv[++i]);
    else if (argv[i] === "--open") opening = path.resolve(argv[++i]);
    else if (given) {
      switches.push(given);
      i += given.option.length - 1;
    } else {
      options.scenarios.push({ file: path.resolve(argv[i]), open: opening, switches });
      opening = null;
      switches = [];
    }
  }
  if (!options.page || !options.tool || options.scenarios.length === 0)
    throw new Error("usage: node run_scenarios.js --page DIR --scenario-tool QOR_SCENARIO [--open FILE] [--arrow-keys] " +
      "[--lang en] [--view zoomed] SCENARIO...");
  return options;
}

// What the state of the settings is: whether they are open and which switches are ticked.
const SETTINGS = `({ open: document.getElementById("settings").open,
  ticked: [...document.querySelectorAll("#settings-panel input")].filter((box) => box.checked).map((box) => box.id) })`;

// The middle of the element that selector picks, which must be the element found there.
async function middleOf(tab, selector) {
  const at = await tab.evaluate(`(() => {
    const element = document.querySelector(${JSON.stringify(selector)});
    if (!element) return null;
    const r = element.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
    return { x, y, hit: document.elementFromPoint(x, y) === element };
  })()`);
  if (!at || !at.hit) throw new Error(`${selector} is ${at ? "covered" : "not on the page"}`);
  return at;
}

// A mouse click in the middle of the element that selector picks.
async function clickOn(tab, selector) {
  const at = await middleOf(tab, selector);
  for (const type of ["mousePressed", "mouseReleased"])
    await tab.send("Input.dispatchMouseEvent", { type, x: at.x, y: at.y, button: "left", buttons: type === "mousePressed" ? 1 : 0, clickCount: 1 });
}

// Ticks the switches in the page's settings as a person does, by pressOn(tab, selector):
// the settings opened, each switch pressed, the settings closed with Esc, which the
// program must not be given; then the page is loaded again and must have kept them.
async function tickSwitches(tab, switches, pressOn) {
  const boxes = switches.map((s) => s.box).sort();
  const before = await tab.evaluate(STATE);
  await pressOn(tab, "#settings summary");
  for (const box of boxes) await pressOn(tab, "#" + box);
  await press(tab, { key: "Escape", code: "Escape", keyCode: 27, modifiers: 0 });
  const shown = await tab.evaluate(SETTINGS), after = await tab.evaluate(STATE);
  if (shown.open) throw new Error("Esc left the settings open");
  if (shown.ticked.join(" ") !== boxes.join(" ")) throw new Error(`the settings have [${shown.ticked}] ticked, not [${boxes}]`);
  if (after.pending !== 0 || after.takenAt !== before.takenAt) throw new Error("a key in the settings reached the program");
  await reloadPage(tab);
  const kept = await tab.evaluate(SETTINGS);
  if (kept.ticked.join(" ") !== boxes.join(" ")) throw new Error(`the page loaded again has [${kept.ticked}] ticked, not [${boxes}]`);
}

// Binary PPM as width, height and RGB bytes.
function readPpm(file) {
  const data = fs.readFileSync(file);
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) at++;
    if (data[at] === 0x23) { while (data[at] !== 0x0a) at++; continue; }
    let word = "";
    while (!/\s/.test(String.fromCharCode(data[at]))) word += String.fromCharCode(data[at++]);
    fields.push(word);
  }
  if (fields[0] !== "P6" || fields[3] !== "255") throw new Error(file + ": not an 8-bit P6 PPM");
  return { width: Number(fields[1]), height: Number(fields[2]), rgb: data.subarray(at + 1) };
}

// The page's state as the driver needs it.
const STATE = `({ pending: qorPage.presses.length + (qorPage.opened === null ? 0 : 1), idles: qorPage.idles,
  takenAt: qorPage.takenAt, resting: qorPage.resting, ended: qorPage.endedStatus })`;

async function waitForStart(tab, also = "true") {
  const until = Date.now() + START_MS;
  while (Date.now() < until) {
    try {
      if (await tab.evaluate(`${also} && typeof qorPage !== 'undefined' && qorPage.idles > 0`)) return;
    } catch (error) {
      // The page is still loading.
    }
    await sleep(20);
  }
  throw new Error("the page did not start");
}

// Reloads the page and waits until the new one has started. The page before the reload
// may answer for a while (its beforeunload runs): the wait is for a page without the
// old one's mark.
async function reloadPage(tab) {
  await tab.evaluate("window.qorBeforeReload = true");
  await tab.send("Page.reload");
  await waitForStart(tab, "window.qorBeforeReload === undefined");
}

// Reads the page's state until done(state) holds or the run has ended.
async function pollState(tab, done, failure) {
  const until = Date.now() + SETTLE_MS;
  while (Date.now() < until) {
    const state = await tab.evaluate(STATE);
    if (state.ended !== null || done(state)) return;
    await sleep(5);
  }
  throw new Error(failure);
}

// Waits until the program has taken every press and has then found no key waiting, as
// the headless run does between two actions; or until the run has ended.
function settle(tab) {
  return pollState(tab, (state) => state.pending === 0 && state.idles > state.takenAt,
    "the page did not take its keys in time");
}

// Waits until the program rests: nothing can change on the screen before input.
function rest(tab) {
  return pollState(tab, (state) => state.pending === 0 && state.resting, "the page did not come to rest");
}

// Waits for count key reads that find nothing, or until the program rests: then every
// further read would find the same.
async function idleFrames(tab, count) {
  const start = (await tab.evaluate(STATE)).idles;
  return pollState(tab, (state) => state.resting || state.idles >= start + count, "the page did not go on idling");
}

async function press(tab, p) {
  const event = { key: p.key, code: p.code, windowsVirtualKeyCode: p.keyCode, nativeVirtualKeyCode: p.keyCode,
    modifiers: p.modifiers };
  if (p.text) Object.assign(event, { text: p.text, unmodifiedText: p.text });
  await tab.send("Input.dispatchKeyEvent", { type: p.text ? "keyDown" : "rawKeyDown", ...event });
  await tab.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
}

// The page's point that shows pixel (x, y) of the editor's 320 x 200 picture.
async function pagePoint(tab, x, y) {
  return tab.evaluate(`(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { x: box.left + (${x} + 0.5) * box.width / 320, y: box.top + (${y} + 0.5) * box.height / 200 };
  })()`);
}

// The mouse's button pressed at the first of the points (X Y X Y ...), moved to each of
// the others and let go at the last, as the mouse's events on the page; modifiers are
// the DevTools protocol's bits of the keys held (2 Ctrl, 8 Shift).
async function mouseStroke(tab, words, button, modifiers = 0) {
  const points = [];
  for (let i = 0; i < words.length; i += 2) points.push(await pagePoint(tab, Number(words[i]), Number(words[i + 1])));
  const buttons = { left: 1, right: 2, middle: 4 }[button];
  await tab.send("Input.dispatchMouseEvent", { type: "mouseMoved", ...points[0], button: "none", buttons: 0, modifiers });
  await tab.send("Input.dispatchMouseEvent", { type: "mousePressed", ...points[0], button, buttons, clickCount: 1, modifiers });
  for (const point of points.slice(1))
    await tab.send("Input.dispatchMouseEvent", { type: "mouseMoved", ...point, button, buttons, modifiers });
  await tab.send("Input.dispatchMouseEvent",
    { type: "mouseReleased", ...points[points.length - 1], button, buttons: 0, clickCount: 1, modifiers });
}

// Runs give() answering each question the page asks (confirm) with yes or no; resolves
// to how many it asked.
async function answering(tab, yes, give) {
  let asked = 0;
  const answer = (message) => {
    if (message.sessionId !== tab.sessionId || message.method !== "Page.javascriptDialogOpening") return;
    asked++;
    tab.send("Page.handleJavaScriptDialog", { accept: yes }).catch(() => {});
  };
  tab.browser.listeners.push(answer);
  try {
    await give();
  } finally {
    tab.browser.listeners.splice(tab.browser.listeners.indexOf(answer), 1);
  }
  return asked;
}

// Gives the page a file through its file picker, or dropped on it, and waits until the
// program has taken it (the page reads the file first). A picture given while the run
// has unsaved changes must ask first, and is answered yes; nothing else may ask.
async function openFile(tab, file, dropped = false) {
  const before = await tab.evaluate("qorPage.opensTaken");
  const mustAsk = /\.(png|gif|bmp|jpe?g|webp)$/i.test(file) && await tab.evaluate("qorPage.unsaved");
  const asked = await answering(tab, true, () => giveFile(tab, file, dropped, before));
  if (asked !== (mustAsk ? 1 : 0))
    throw new Error(`the page asked ${asked} times before opening ${path.basename(file)}, ${mustAsk ? "unsaved changes" : "nothing"} to lose`);
}

async function giveFile(tab, file, dropped, before) {
  if (dropped) {
    const data = { items: [], files: [file], dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"]) await tab.send("Input.dispatchDragEvent", { type, x: 200, y: 200, data });
  } else {
    const { root } = await tab.send("DOM.getDocument");
    const { nodeId } = await tab.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#open-input" });
    await tab.send("DOM.setFileInputFiles", { nodeId, files: [file] });
  }
  const until = Date.now() + SETTLE_MS;
  while ((await tab.evaluate("qorPage.opensTaken")) === before) {
    if (Date.now() > until) throw new Error("the program was not given the file");
    await sleep(5);
  }
}

// The CellGrid as the canvas shows it, found by its grid lines (grey runs equally
// spaced along a row and down a column), in CSS pixels of the page: the pitch across
// and down (the line included), the line's width, and the top-left of the first
// cell's inside.
const GRID_SHOWN = `(() => {
  const canvas = document.getElementById("screen"), box = canvas.getBoundingClientRect();
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const grey = (x, y) => { const i = 4 * (y * canvas.width + x); return data[i] === 170 && data[i + 1] === 170 && data[i + 2] === 170; };
  const chain = (lines, n, at) => {
    let best = { count: 0 };
    for (let line = 0; line < lines; line++) {
      const runs = [];
      for (let k = 0; k < n; k++) if (at(line, k)) {
        const last = runs[runs.length - 1];
        if (last && last.start + last.length === k) last.length++; else runs.push({ start: k, length: 1 });
      }
      for (let i = 0; i + 1 < runs.length; i++) {
        const pitch = runs[i + 1].start - runs[i].start, width = runs[i].length;
        let j = i + 1;
        while (j < runs.length && runs[j].start - runs[j - 1].start === pitch && runs[j].length === width) j++;
        if (j - i > best.count) best = { count: j - i, pitch, width, first: runs[i].start };
      }
    }
    return best;
  };
  const across = chain(canvas.height, canvas.width, (y, x) => grey(x, y)), down = chain(canvas.width, canvas.height, (x, y) => grey(x, y));
  if (across.count < 4 || down.count < 4) return null;
  const sx = box.width / canvas.width, sy = box.height / canvas.height;
  return { pitchX: across.pitch * sx, pitchY: down.pitch * sy, lineX: across.width * sx, lineY: down.width * sy,
           x0: box.left + (across.first - across.pitch + across.width) * sx, y0: box.top + (down.first - down.pitch + down.width) * sy };
})()`;

// "pitch N": the grid's cells are at least N CSS pixels apart, across and down.
async function checkPitch(tab, action) {
  const grid = await tab.evaluate(GRID_SHOWN);
  if (!grid) throw new Error("no grid shows on the canvas");
  console.log(`  the cells are ${grid.pitchX} CSS px apart across and ${grid.pitchY} down`);
  const least = Number(action.words[0]);
  if (grid.pitchX < least || grid.pitchY < least) throw new Error(`a cell pitch below ${least} CSS px`);
}

// Performs one action; false when the scenario stops there.
async function perform(tab, action, keyboard) {
  switch (action.verb) {
    case "answer":
      for (const p of textPresses(action)) await press(tab, p);
      for (const p of keyPresses({ ...action, words: ["Return"] }, keyboard.numLock)) await press(tab, p);
      break;
    case "type":
      for (const p of textPresses(action)) await press(tab, p);
      break;
    case "key":
      for (const p of keyPresses(action, keyboard.numLock)) await press(tab, p);
      break;
    case "idle":
      await settle(tab);
      await idleFrames(tab, Number(action.words[0]));
      return true;
    case "wait": await sleep(Number(action.words[0])); return true;
    case "numlock": keyboard.numLock = action.words[0] === "on"; return true;
    case "pitch": await checkPitch(tab, action); return true;
    case "click": case "drag": await mouseStroke(tab, action.words, "left"); break;
    case "rightclick": case "rightdrag": await mouseStroke(tab, action.words, "right"); break;
    case "middleclick": await mouseStroke(tab, action.words, "middle"); break;
    case "ctrlclick": await mouseStroke(tab, action.words, "left", 2); break;
    case "shiftdrag": await mouseStroke(tab, action.words, "left", 8); break;
    case "resize":
      await tab.send("Emulation.setDeviceMetricsOverride",
        { width: Number(action.words[0]), height: Number(action.words[1]), deviceScaleFactor: 1, mobile: false });
      break;
    // The page hidden: frozen as a browser freezes a tab in the background.
    case "hide": await tab.send("Page.setWebLifecycleState", { state: "frozen" }); return true;
    case "show": await tab.send("Page.setWebLifecycleState", { state: "active" }); break;
    case "reload":
      // What the last save wrote is on its way to IndexedDB.
      await tab.evaluate("qorPage.syncing");
      await reloadPage(tab);
      break;
    case "start":
      if ((await tab.evaluate(STATE)).ended === null) throw new Error("the run has not ended");
      for (const p of keyPresses({ ...action, words: ["Return"] }, keyboard.numLock)) await press(tab, p);
      break;
    case "open": case "drop":
      await openFile(tab, path.resolve(path.dirname(action.file), action.words[0]), action.verb === "drop");
      break;
    case "close": case "sigterm": return false;
    default: throw new Error("unknown action " + action.verb);
  }
  await settle(tab);
  return true;
}

// Each file of the working folder with its bytes and the bytes its download link gives.
const PAGE_FILES = `(async () => {
  const base64 = (bytes) => { let s = ""; for (let i = 0; i < bytes.length; i += 8192)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)); return btoa(s); };
  const files = {};
  for (const name of FS.readdir(qorPage.folder)) {
    const file = qorPage.folder + "/" + name;
    if (FS.isFile(FS.stat(file).mode)) files[name] = { bytes: base64(FS.readFile(file)), link: null, forms: null };
  }
  for (const span of document.querySelectorAll("#downloads > span")) {
    const file = (files[span.dataset.file] ??= { bytes: null });
    file.forms = {};
    for (const link of span.querySelectorAll("a")) {
      const bytes = base64(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
      if (link.className === "form") file.forms[link.download] = link.textContent + " " + bytes;
      else file.link = bytes;
    }
  }
  return files;
})()`;

// The PNG files the bar offers beside the sprite programs, by name.
const PAGE_PICTURES = `(async () => {
  const pictures = {};
  for (const link of document.querySelectorAll("#pictures a")) {
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let s = ""; for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    pictures[link.download] = btoa(s);
  }
  return pictures;
})()`;

// What a PNG file holds, its compression and filtering aside: the header, the palette,
// the text chunks and the pixels.
function pngContents(bytes) {
  const parts = { IHDR: null, PLTE: null, tEXt: [], pixels: [] };
  const compressed = [];
  for (let at = 8; at + 12 <= bytes.length; at += 12 + bytes.readUInt32BE(at)) {
    const type = bytes.toString("latin1", at + 4, at + 8), data = bytes.subarray(at + 8, at + 8 + bytes.readUInt32BE(at));
    if (type === "IDAT") compressed.push(data);
    else if (type === "tEXt") parts.tEXt.push(data.toString("latin1"));
    else if (type === "IHDR" || type === "PLTE") parts[type] = data.toString("hex");
  }
  const rows = zlib.inflateSync(Buffer.concat(compressed));
  const width = bytes.readUInt32BE(16);
  // Rows of palette indices with filter 0 (none), as both writers make them.
  for (let at = 0; at < rows.length; at += width + 1) {
    if (rows[at] !== 0) return { ...parts, pixels: "a row with filter " + rows[at] };
    parts.pixels.push(rows.subarray(at + 1, at + 1 + width).toString("hex"));
  }
  return parts;
}

// Each sprite program of the page's folder is offered as the PNG that qor --png writes
// of it, unless the folder holds a file of that name.
function comparePictures(pageFiles, pictures, qor) {
  const faults = [];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "qor-web-png-"));
  try {
    for (const name of Object.keys(pageFiles).filter((file) => file.endsWith(".bas"))) {
      const png = name.replace(/\.bas$/, ".png");
      if (pageFiles[png]) {
        if (pictures[png]) faults.push(`the bar offers ${png}, which the folder holds`);
        continue;
      }
      if (!pictures[png]) {
        faults.push(`the bar does not offer ${png}`);
        continue;
      }
      fs.writeFileSync(path.join(work, name), Buffer.from(pageFiles[name].bytes, "base64"));
      execFileSync(qor, ["--png", path.join(work, name), path.join(work, png)], { stdio: "pipe" });
      const want = JSON.stringify(pngContents(fs.readFileSync(path.join(work, png))));
      if (JSON.stringify(pngContents(Buffer.from(pictures[png], "base64"))) !== want)
        faults.push(`the offered ${png} holds another picture than qor --png writes`);
    }
    for (const png of Object.keys(pictures))
      if (!pageFiles[png.replace(/\.png$/, ".bas")]) faults.push(`the bar offers ${png} of no sprite program`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  return faults;
}

const CANVAS = `(() => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let s = ""; for (let i = 0; i < rgba.length; i += 8192) s += String.fromCharCode.apply(null, rgba.subarray(i, i + 8192));
  return { width: canvas.width, height: canvas.height, rgba: btoa(s) };
})()`;

// The sprite of a saved file in every form that is not the file as it stands, as
// qor --form writes it: the page's further downloads beside the file, as "LABEL BYTES"
// by the name each goes by.
const FORMS = [["pset", []], ["data", []], ["rle", []], ["pset", ["--transparent"]], ["data", ["--transparent"]],
  ["rle", ["--transparent"]]];
function otherForms(qor, file) {
  const forms = {}, work = fs.mkdtempSync(path.join(os.tmpdir(), "qor-forms-"));
  try {
    const bytes = fs.readFileSync(file), name = path.basename(file), dot = name.lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name, extension = dot > 0 ? name.slice(dot) : ".bas";
    for (const [kind, transparent] of FORMS) {
      const out = path.join(work, "out.bas");
      try {
        execFileSync(qor, ["--form", kind, ...transparent, file, out], { stdio: "pipe" });
      } catch (error) {
        return {};  // no sprite program: nothing beside it
      }
      const text = fs.readFileSync(out);
      if (text.equals(bytes)) continue;  // the file's own form
      const suffix = "-" + kind + (transparent.length ? "-transparent" : "");
      forms[stem + suffix + extension] = kind + (transparent.length ? " transparent" : "") + " " + text.toString("base64");
    }
    return forms;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function compareFiles(pageFiles, folder, tool) {
  // qor itself lies two folders above its scenario tool in the build.
  const qor = path.resolve(path.dirname(tool), "..", "..", "qor");
  const faults = [];
  const expected = fs.existsSync(folder) ? fs.readdirSync(folder).sort() : [];
  const shown = Object.keys(pageFiles).sort();
  if (expected.join("/") !== shown.join("/"))
    faults.push(`the page's folder holds [${shown}], the headless run's [${expected}]`);
  for (const name of expected) {
    const file = pageFiles[name];
    if (!file) continue;
    const want = fs.readFileSync(path.join(folder, name)).toString("base64");
    if (file.bytes !== want) faults.push(`${name} differs from what the headless run saved`);
    if (file.link !== want) faults.push(`the download link of ${name} ${file.link === null ? "is missing" : "gives other bytes"}`);
    const forms = otherForms(qor, path.join(folder, name)), given = file.forms || {};
    for (const form of new Set([...Object.keys(forms), ...Object.keys(given)]))
      if (given[form] !== forms[form])
        faults.push(`the download ${form} beside ${name} ${given[form] === undefined ? "is missing" : forms[form] === undefined ? "should not be there" : "gives other bytes"}`);
  }
  return faults;
}

// The pixels in which the canvas differs from a picture.
function differences(canvas, picture) {
  if (canvas.width !== picture.width || canvas.height !== picture.height)
    return { count: -1, text: `the canvas is ${canvas.width} x ${canvas.height}, the screen ${picture.width} x ${picture.height}` };
  const rgba = Buffer.from(canvas.rgba, "base64");
  let count = 0, first = "";
  for (let i = 0; i < picture.width * picture.height; i++) {
    const a = rgba.subarray(4 * i, 4 * i + 3), b = picture.rgb.subarray(3 * i, 3 * i + 3);
    if (a[0] === b[0] && a[1] === b[1] && a[2] === b[2]) continue;
    if (count++ === 0) first = `first at (${i % picture.width}, ${Math.floor(i / picture.width)}): page ${[...a]}, headless ${[...b]}`;
  }
  return { count, text: `${count} pixels differ, ${first}` };
}

// Runs a scenario in the page and in the headless run and compares them. The page's
// actions are typed as keys unless way names a prepare(tab) to run before the page
// loads, a perform(tab, action, keyboard) and a pressOn(tab, selector) of its own.
async function runScenario(browser, url, tool, scenario, way = { prepare: null, perform, pressOn: clickOn }) {
  const switches = scenario.switches || [];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "qor-web-"));
  try {
    const headless = execFileSync(tool, [scenario.file, "--folder", path.join(work, "headless"), "--screen", path.join(work, "screen.ppm"),
      "--caret-screen", path.join(work, "caret.ppm"), ...(scenario.open ? ["--open", scenario.open] : []),
      ...switches.flatMap((s) => s.option)],
    { stdio: "pipe" }).toString();
    const headlessStatus = Number(/ended with status (\d+)/.exec(headless)[1]);
    // The page's own title stands until the program sets one.
    const headlessTitle = (/^headless title: (.*)$/m.exec(headless) || [null, "QOR"])[1];
    const actions = readScenario(scenario.file);
    const tab = await browser.open(url, way.prepare);
    try {
      await waitForStart(tab);
      if (switches.length > 0) await tickSwitches(tab, switches, way.pressOn);
      if (scenario.open) {
        await openFile(tab, scenario.open);
        await settle(tab);
      }
      const keyboard = { numLock: false };
      for (const action of actions) {
        try {
          if (!(await way.perform(tab, action, keyboard))) break;
        } catch (error) {
          throw new Error(`${path.basename(action.file)} line ${action.line} (${action.verb}): ${error.message}`);
        }
      }
      await settle(tab);
      await rest(tab);
      const pageFiles = await tab.evaluate(PAGE_FILES);
      const faults = compareFiles(pageFiles, path.join(work, "headless"), tool);
      faults.push(...comparePictures(pageFiles, await tab.evaluate(PAGE_PICTURES), path.resolve(path.dirname(tool), "..", "..", "qor")));
      const endedStatus = (await tab.evaluate(STATE)).ended;
      const title = await tab.evaluate("document.title");
      if (title !== headlessTitle) faults.push(`the page's title is "${title}", the headless run's "${headlessTitle}"`);
      // The headless run ends where its scenario is used up, or as the program ends.
      if (endedStatus !== (headlessStatus === SCRIPT_ENDED ? null : headlessStatus))
        faults.push(`the page's run ${endedStatus === null ? "goes on" : "ended with status " + endedStatus}, ` +
          `the headless run ${headlessStatus === SCRIPT_ENDED ? "went on" : "ended with status " + headlessStatus}`);
      // The page replaces the end of the run by its end message.
      if (endedStatus === null) {
        const canvas = await tab.evaluate(CANVAS);
        const plain = differences(canvas, readPpm(path.join(work, "screen.ppm")));
        const caret = differences(canvas, readPpm(path.join(work, "caret.ppm")));
        if (plain.count !== 0 && caret.count !== 0) faults.push("the canvas does not show the headless screen: " + plain.text);
      }
      faults.push(...tab.errors.map((error) => "the page reported: " + error));
      return { faults, ended: endedStatus };
    } finally {
      await tab.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// Waits for a running scenario, within its time, and prints how it went; true when
// it passed.
async function checkScenario(name, running) {
  const started = Date.now();
  try {
    const { faults, ended } = await Promise.race([running,
      sleep(SCENARIO_MS).then(() => { throw new Error(`no end after ${SCENARIO_MS / 1000} s`); })]);
    const took = ((Date.now() - started) / 1000).toFixed(1);
    if (faults.length === 0) {
      console.log(`PASS ${name} (${took} s${ended === null ? "" : ", the run ended with status " + ended})`);
      return true;
    }
    console.log(`FAIL ${name}:\n  ${faults.join("\n  ")}`);
  } catch (error) {
    console.log(`FAIL ${name}: ${error.message}`);
  }
  return false;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  // A folder is served over HTTP; a single page file is opened from file://.
  const single = fs.statSync(options.page).isFile();
  const server = single ? null : await serve(options.page);
  const url = single ? "file://" + options.page : `http://127.0.0.1:${server.address().port}/qor.html`;
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  let passed = 0, failed = 0;
  try {
    for (const scenario of options.scenarios) {
      const name = path.basename(scenario.file) + (scenario.open ? " opening " + path.basename(scenario.open) : "") +
        (scenario.switches.length > 0 ? " with " + scenario.switches.map((s) => s.name).join(", ") + ", loaded again" : "");
      if (await checkScenario(name, runScenario(browser, url, options.tool, scenario))) passed++;
      else failed++;
    }
  } finally {
    if (server) server.close();
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

// The driver serves the screenshot tool too.
module.exports = { perform, press, switchAt, middleOf, answering, settle, rest, waitForStart, reloadPage, runScenario, checkScenario, readPpm, differences, PAGE_FILES, CANVAS, GRID_SHOWN };

if (require.main === module) {
  // A handle left open by a failure must not keep the run waiting.
  main().then((status) => process.exit(status), (error) => {
    console.error("run_scenarios: " + error.message);
    process.exit(2);
  });
}
