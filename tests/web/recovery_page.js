"use strict";
// The page keeps what is drawn: leaving it with unsaved changes asks first, and only
// then; a browser killed while there are unsaved changes offers them again when the
// page is opened next, and the recovered sprite saves to the bytes the headless run
// saves, over a file saved again since only at the second s; a save followed at once by the run's end and a reload keeps the save, 20 of
// 20; keys typed while the download link has the focus reach the editor.
//
//   node recovery_page.js --page DIR --scenario-tool QOR_SCENARIO
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser, serve, sleep } = require("./chromium.js");
const { namedPress, textPresses } = require("./scenario.js");
const { press, reloadPage } = require("./run_scenarios.js");

const HERE = { file: "recovery_page.js", line: 0 };
const WAIT_MS = 20000;

async function keys(tab, names) {
  for (const name of names.split(" ")) await press(tab, namedPress(HERE, name, false));
}

async function until(tab, expression, what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    try {
      if (await tab.evaluate(expression)) return;
    } catch (error) {
      // The page is loading.
    }
    await sleep(20);
  }
  throw new Error(what);
}

// Until the program has taken every press and looked for more.
const SETTLED = "qorPage.presses.length === 0 && qorPage.idles > qorPage.takenAt";

async function started(tab) {
  await until(tab, "typeof qorPage !== 'undefined' && qorPage.idles > 0", "the page did not start");
}

// The dialog answered for a 16 x 8 sprite with the default names, into the editor.
async function intoEditor(tab) {
  for (const p of textPresses({ ...HERE, text: "16" })) await press(tab, p);
  await keys(tab, "Return");
  for (const p of textPresses({ ...HERE, text: "8" })) await press(tab, p);
  await keys(tab, "Return Return Return Return space");
  await until(tab, SETTLED, "the editor did not come up");
}

// Whether the page asks before it is left: its beforeunload listener's answer.
const ASKS = `(() => { const e = new Event("beforeunload", { cancelable: true }); window.dispatchEvent(e);
  return e.defaultPrevented; })()`;
const FILE = (name) => `(() => { try { return btoa(String.fromCharCode(...FS.readFile("/qor/${name}"))); }
  catch (error) { return null; } })()`;

// What the headless run of these scenario lines saves as noname.bas.
function headlessSave(lines, work) {
  const scenario = path.join(work, "expected.scn");
  fs.writeFileSync(scenario, lines.join("\n") + "\n");
  execFileSync(options.tool, [scenario, "--folder", path.join(work, "headless")], { stdio: "pipe" });
  return fs.readFileSync(path.join(work, "headless", "noname.bas")).toString("base64");
}

const checks = [];
function check(ok, what) {
  checks.push({ ok, what });
  console.log(`${ok ? "PASS" : "FAIL"} ${what}`);
}

function parse(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--page") o.page = path.resolve(argv[++i]);
    else if (argv[i] === "--scenario-tool") o.tool = path.resolve(argv[++i]);
  }
  if (!o.page || !o.tool) throw new Error("usage: node recovery_page.js --page DIR --scenario-tool QOR_SCENARIO");
  return o;
}
const options = parse(process.argv.slice(2));

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "qor-recovery-page-"));
  const server = await serve(options.page);
  const url = `http://127.0.0.1:${server.address().port}/qor.html`;
  const binary = process.env.CHROMIUM || "chromium";
  let browser = new Browser(binary);
  try {
    // Asked about only while there are unsaved changes; keys after the link's focus.
    {
      const tab = await browser.open(url);
      await started(tab);
      await intoEditor(tab);
      check(!(await tab.evaluate(ASKS)), "the editor with nothing unsaved does not ask before the page is left");
      await keys(tab, "plus plus space");
      await until(tab, SETTLED, "the paint was not taken");
      check(await tab.evaluate(ASKS), "unsaved changes ask before the page is left");
      await keys(tab, "s");
      await until(tab, SETTLED + " && document.querySelector('#downloads a') !== null", "no download link after the save");
      check(!(await tab.evaluate(ASKS)), "after the save the page is left without a question");
      await tab.evaluate("document.querySelector('#downloads a').focus()");
      await keys(tab, "plus space");
      await until(tab, SETTLED, "the keys after the link were not taken");
      check((await tab.evaluate("document.title")).endsWith(" *") && (await tab.evaluate("document.activeElement.id")) === "screen",
        "keys typed while the download link has the focus reach the editor");
      await tab.close();
    }
    // A save, the run's end and a reload in one burst keep the save, 20 times.
    {
      let kept = 0;
      const expected = headlessSave(["include " + path.resolve(__dirname, "../xvfb/scenarios/dialog_defaults.scn"),
        "key plus*3 space", "key s"], work);
      for (let i = 0; i < 20; i++) {
        const tab = await browser.open(url);
        await started(tab);
        await intoEditor(tab);
        await keys(tab, "plus plus plus space");
        await until(tab, SETTLED, "the paint was not taken");
        await keys(tab, "s Escape y space");
        await until(tab, "qorPage.endedStatus !== null", "the run did not end");
        await reloadPage(tab);
        if ((await tab.evaluate(FILE("noname.bas"))) === expected) kept++;
        await tab.close();
      }
      check(kept === 20, `a save, the end and a reload in one burst kept the save ${kept} of 20 times`);
    }
    // The browser killed with unsaved changes: the page opened again offers them, and
    // the recovered sprite saves to the headless run's bytes.
    {
      browser.ownContexts = false;
      const tab = await browser.open(url);
      await started(tab);
      await intoEditor(tab);
      await keys(tab, "plus plus plus plus plus space KP_Right space");
      await until(tab, SETTLED, "the paint was not taken");
      const syncs = await tab.evaluate("qorPage.syncs");
      await until(tab, `qorPage.syncs > ${syncs}`, "the journal was not kept in the page's storage");
      // A second tab while the first still edits: the live run's journal is not offered.
      {
        const second = await browser.open(url);
        await started(second);
        await sleep(500);
        const offered = await second.evaluate("document.querySelectorAll('#recoveries button').length");
        check(offered === 0, `a tab opened while another edits offers none of its journal (${offered} buttons)`);
        await second.close();
      }
      await sleep(300);
      const profile = browser.profile;
      await browser.kill();
      browser = new Browser(binary, profile);
      browser.ownContexts = false;
      const again = await browser.open(url);
      await started(again);
      await until(again, "document.querySelectorAll('#recoveries button').length > 0", "no recovery offered");
      const offer = await again.evaluate("[...document.querySelectorAll('#recoveries button')].map((b) => b.textContent)");
      check(offer.length === 2 && offer[0] === "Recover noname.bas" && offer[1] === "Discard",
        `the page opened again offers the recovery: [${offer}]`);
      // noname.bas saved again after the journal's changes: the first s fails, telling
      // so, and leaves it; the second replaces it.
      const newer = "SCREEN 13\\r\\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\\r\\n";
      await again.evaluate(`FS.writeFile("/qor/noname.bas", "${newer}")`);
      const newerBytes = await again.evaluate(FILE("noname.bas"));
      await again.evaluate("document.querySelector('#recoveries button').click()");
      await until(again, "document.title === 'QOR - noname.bas *'", "the recovered sprite is not in the editor");
      await until(again, SETTLED, "the recovered run did not start");
      await keys(again, "s");
      await until(again, SETTLED + " && document.title.includes('not saved')", "the first s did not fail");
      const title = await again.evaluate("document.title");
      check(/^QOR - noname\.bas \* - not saved: noname\.bas was saved after these changes \(\d{4}-\d\d-\d\d \d\d:\d\d\); s again replaces it$/.test(title) &&
        (await again.evaluate(FILE("noname.bas"))) === newerBytes, `the first s over a newer file fails and keeps it: ${title}`);
      await keys(again, "s");
      await until(again, SETTLED + " && document.title === 'QOR - noname.bas'", "the recovered sprite was not saved");
      const expected = headlessSave(["include " + path.resolve(__dirname, "../xvfb/scenarios/dialog_defaults.scn"),
        "key plus*5 space KP_Right space", "key s"], work);
      check((await again.evaluate(FILE("noname.bas"))) === expected, "the recovered sprite saves to the headless run's bytes");
      check(!(await again.evaluate("FS.readdir('/qor/.qor-page/qor/recovery').some((n) => n.endsWith('.journal'))")),
        "the journal goes once the recovered sprite is saved");
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const failed = checks.filter((c) => !c.ok).length;
  console.log(`${checks.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log("FAIL " + error.message);
  process.exit(1);
});
