"use strict";
// Two tabs of the page on one browser's storage. A tab keeps in the browser only the
// files it wrote: a save in the second tab never drops the first tab's file, and each
// tab takes in the files the other stores or deletes. A refused storage write is told
// as FAILED and the file gets no download link; a file picked from the disk that is too
// large, or that the program refuses, never reaches the folder nor replaces a kept file
// of its name; the delete button drops a file in every tab and from the storage; a save
// typed while the storage refuses writes shows FAILED and says why in the title; the
// editor's lock file, removed, is made again after another tab's news.
// The files are written as the program's save leaves them (into the working folder,
// then the folder's change is told), so that only the page's own part is under test.
//
//   node two_tabs.js --page DIR
const path = require("path");
const { Browser, serve, sleep } = require("./chromium.js");
const { perform, waitForStart, reloadPage } = require("./run_scenarios.js");
const { readScenario } = require("./scenario.js");

const WAIT_MS = 20000;
const JOURNALS = "/qor/.qor-page/qor/recovery";
const SPRITE_A = "SCREEN 13\r\nline (x,y)-( 1 +x, 0 +y), 0 ,bf\r\nPSET ( 0 +x, 0 +y), 3 \r\n";
const SPRITE_B = "SCREEN 13\r\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\r\n";

// Writes the file into the tab's working folder as a save does, and waits for the store.
function save(tab, name, text) {
  return tab.evaluate(`(async () => {
    FS.writeFile(qorPage.folder + "/" + ${JSON.stringify(name)}, ${JSON.stringify(text)});
    qorPage.folderChanged();
    await qorPage.syncing;
  })()`);
}

const FOLDER = `(() => {
  const files = {};
  for (const name of FS.readdir(qorPage.folder))
    if (FS.isFile(FS.stat(qorPage.folder + "/" + name).mode))
      files[name] = new TextDecoder().decode(FS.readFile(qorPage.folder + "/" + name));
  return { files, links: [...document.querySelectorAll("#downloads a")].map((a) => a.download).sort(),
           message: document.getElementById("message").textContent, news: qorPage.tabNews };
})()`;

async function until(tab, what, test) {
  const end = Date.now() + WAIT_MS;
  for (;;) {
    const state = await tab.evaluate(FOLDER);
    if (test(state)) return state;
    if (Date.now() > end) throw new Error(`${what}: the folder is ${JSON.stringify(state)}`);
    await sleep(20);
  }
}

function expect(faults, truth, fault) {
  if (!truth) faults.push(fault);
}

async function main() {
  const args = process.argv.slice(2);
  const server = await serve(path.resolve(args[args.indexOf("--page") + 1]));
  const url = `http://127.0.0.1:${server.address().port}/qor.html`;
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  // Both tabs in the profile's own context: one storage, as two tabs of a person's.
  browser.ownContexts = false;
  const faults = [];
  try {
    const first = await browser.open(url), second = await browser.open(url);
    await waitForStart(first);
    await waitForStart(second);

    await save(first, "a.bas", SPRITE_A);
    let state = await until(second, "the second tab learns of a.bas and links it",
      (s) => s.files["a.bas"] === SPRITE_A && s.links.includes("a.bas"));
    await save(second, "b.bas", SPRITE_B);
    await until(first, "the first tab learns of b.bas", (s) => s.files["b.bas"] === SPRITE_B);

    // A reload reads the storage: both files are kept.
    await reloadPage(second);
    state = await second.evaluate(FOLDER);
    expect(faults, state.files["a.bas"] === SPRITE_A && state.files["b.bas"] === SPRITE_B,
      `after a reload the storage holds ${JSON.stringify(Object.keys(state.files))}, not a.bas and b.bas`);

    // A refused storage write.
    await first.evaluate(`qorPage.failStorage = "QuotaExceededError: the quota is used up"`);
    await save(first, "c.bas", SPRITE_B);
    state = await first.evaluate(FOLDER);
    expect(faults, state.message.startsWith("FAILED: c.bas could not be kept in the browser (QuotaExceededError"),
      `a refused store says: "${state.message}"`);
    expect(faults, !state.links.includes("c.bas"), "the file the storage refused has a download link");
    await first.evaluate(`qorPage.failStorage = null`);

    // Files picked from the disk: one too large, one the program refuses under a kept name.
    const picked = await first.evaluate(`(async () => {
      await qorPage.openFile(new File([new Uint8Array((64 << 20) + 1)], "big.bas"));
      const big = document.getElementById("message").textContent;
      await qorPage.openFile(new File([new Uint8Array([0, 1, 2, 255])], "a.bas"));
      const binary = document.getElementById("message").textContent;
      return { big, binary, opens: qorPage.opensTaken };
    })()`);
    expect(faults, picked.big === "big.bas: expected a sprite program, not a file of 67108865 bytes",
      `the large file: "${picked.big}"`);
    expect(faults, /^QOR could not open a\.bas: expected a sprite program or a PNG, GIF, BMP, JPEG or WebP picture/.test(picked.binary), `the binary file: "${picked.binary}"`);
    state = await first.evaluate(FOLDER);
    expect(faults, !("big.bas" in state.files) && state.files["a.bas"] === SPRITE_A,
      "a refused file reached the folder: " + Object.keys(state.files));

    // The delete button, answered yes.
    await second.evaluate(`window.confirm = () => true; [...document.querySelectorAll("#downloads button.delete")]
      .find((button) => button.title === "Delete a.bas").click()`);
    await until(second, "the second tab drops a.bas", (s) => !("a.bas" in s.files) && !s.links.includes("a.bas"));
    await until(first, "the first tab drops a.bas", (s) => !("a.bas" in s.files));
    await reloadPage(first);
    state = await first.evaluate(FOLDER);
    expect(faults, !("a.bas" in state.files) && state.files["b.bas"] === SPRITE_B,
      `after the delete the storage holds ${JSON.stringify(Object.keys(state.files))}`);

    // A save typed into the page while the storage refuses writes: the save is FAILED
    // and the title says why; the next save, once the storage takes it, succeeds.
    await first.evaluate(`qorPage.failStorage = "QuotaExceededError: the quota is used up"`);
    const keyboard = { numLock: false };
    for (const action of readScenario(path.join(__dirname, "scenarios", "refused_store.scn"))) await perform(first, action, keyboard);
    await first.evaluate("qorPage.syncing");
    const refused = await first.evaluate(`({ title: document.title, message: document.getElementById("message").textContent })`);
    expect(faults, refused.title === "QOR - noname.bas * - not saved: the browser's storage refused it (QuotaExceededError: the quota is used up)",
      `the refused save's title is "${refused.title}"`);
    expect(faults, refused.message.startsWith("FAILED: noname.bas"), `the refused save says "${refused.message}"`);
    await first.evaluate(`qorPage.failStorage = null`);
    await perform(first, { verb: "key", words: ["s"], file: "two_tabs.js", line: 0 }, keyboard);
    await first.evaluate("qorPage.syncing");
    const kept = await first.evaluate(`document.title`);
    expect(faults, kept === "QOR - noname.bas", `the save after the refusal gives the title "${kept}"`);
    await until(second, "the second tab learns of noname.bas", (s) => "noname.bas" in s.files);

    // The editor's lock file, gone meanwhile, is made again at the first key after
    // another tab's news.
    const LOCKS = `FS.readdir("${JOURNALS}").filter((name) => name.endsWith(".lock"))`;
    const locks = await first.evaluate(LOCKS);
    expect(faults, locks.length === 1, `the editing tab holds the lock files ${JSON.stringify(locks)}`);
    await first.evaluate(`for (const name of ${LOCKS}) FS.unlink("${JOURNALS}/" + name)`);
    const news = (await first.evaluate(FOLDER)).news;
    await save(second, "d.bas", SPRITE_B);
    await until(first, "the first tab learns of d.bas", (s) => s.news > news && s.files["d.bas"] === SPRITE_B);
    await perform(first, { verb: "key", words: ["plus"], file: "two_tabs.js", line: 0 }, keyboard);
    const again = await first.evaluate(LOCKS);
    expect(faults, again.length === 1 && again[0] === locks[0], `after the news the lock files are ${JSON.stringify(again)}`);

    for (const tab of [first, second]) faults.push(...tab.errors.map((error) => "the page reported: " + error));
  } finally {
    server.close();
    await browser.close();
  }
  if (faults.length > 0) console.log(`FAIL two tabs:\n  ${faults.join("\n  ")}`);
  else console.log("PASS two tabs");
  return faults.length === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error("two_tabs: " + error.message);
  process.exit(1);
});
