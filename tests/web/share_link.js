"use strict";
// Share links. A scenario that saves is typed into the page; the link its bar then
// offers is opened in a second browser with a profile of its own, whose page must open
// the sprite in a new run and show what the headless run shows when it opens the file
// the scenario saved (qor FILE). The same link given to the first page opens the
// sprite beside its file, never over it. Broken links (not base64url, cut short, no
// sprite inside) must each give a message and the dialog, and nothing else.
//
//   node share_link.js --page DIR --scenario-tool QOR_SCENARIO SCENARIO
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { Browser, serve, sleep } = require("./chromium.js");
const { readScenario } = require("./scenario.js");
const { perform, settle, rest, waitForStart, readPpm, differences, PAGE_FILES, CANVAS } = require("./run_scenarios.js");

const OPEN_MS = 30000;

// The headless run of scenario (opening open, when given): its folder and its screen.
function headlessRun(tool, work, scenario, open = null) {
  const folder = path.join(work, "folder"), screen = path.join(work, "screen.ppm");
  const output = execFileSync(tool, [scenario, "--folder", folder, "--screen", screen,
    "--caret-screen", path.join(work, "caret.ppm"), ...(open ? ["--open", open] : [])], { stdio: "pipe" }).toString();
  return { folder, screen: readPpm(screen), title: (/^headless title: (.*)$/m.exec(output) || [null, "QOR"])[1] };
}

const PAGE_STATE = `({ opens: qorPage.opensTaken, message: document.getElementById("message").textContent,
  link: (document.querySelector("#share a") || {}).href || null, title: document.title })`;

async function folderOf(tab) {
  const files = await tab.evaluate(PAGE_FILES);
  return Object.fromEntries(Object.entries(files).map(([name, file]) => [name, Buffer.from(file.bytes, "base64")]));
}

async function untilOpened(tab, opens) {
  const until = Date.now() + OPEN_MS;
  for (let state; (state = await tab.evaluate(PAGE_STATE)).opens < opens;) {
    if (Date.now() > until) throw new Error(`the page opened no sprite (${[state.message, ...tab.errors].join("; ")})`);
    await sleep(10);
  }
  await settle(tab);
  await rest(tab);
}

// The first page: the scenario typed, its link, then the link given to the same page.
async function shareFromFirstPage(browser, url, scenario, saved, faults) {
  const tab = await browser.open(url);
  try {
    await waitForStart(tab);
    const keyboard = { numLock: false };
    for (const action of readScenario(scenario)) if (!(await perform(tab, action, keyboard))) break;
    await settle(tab);
    const { link } = await tab.evaluate(PAGE_STATE);
    if (!link) throw new Error("after the save the bar offers no link");
    console.log(`the link to a sprite of ${saved.length} bytes is ${link.length} characters long`);
    const name = Object.keys(await folderOf(tab))[0];
    await tab.evaluate(`location.hash = ${JSON.stringify(new URL(link).hash)}`);
    await untilOpened(tab, 1);
    const files = await folderOf(tab);
    const beside = name.replace(/(\.[^.]*)?$/, "-2$1");
    if (!files[name] || !files[name].equals(saved)) faults.push(`the link given to the first page changed ${name}`);
    if (!files[beside]) faults.push(`the first page did not keep the link's sprite as ${beside}: [${Object.keys(files)}]`);
    faults.push(...tab.errors.map((error) => "the first page reported: " + error));
    return link;
  } finally {
    await tab.close();
  }
}

// A page opened at url must show the message and the dialog, having opened nothing.
async function brokenLink(browser, url, why, faults) {
  const tab = await browser.open(url);
  try {
    await waitForStart(tab);
    await settle(tab);
    const state = await tab.evaluate(PAGE_STATE);
    const files = Object.keys(await folderOf(tab));
    if (!/link/.test(state.message)) faults.push(`a link ${why} gives no message`);
    else console.log(`a link ${why}: ${state.message}`);
    if (state.opens !== 0 || files.length > 0) faults.push(`a link ${why} opened something: [${files}]`);
    if ((await tab.evaluate("location.hash")) !== "") faults.push(`a link ${why} stays in the address`);
    faults.push(...tab.errors.map((error) => `the page at a link ${why} reported: ${error}`));
  } finally {
    await tab.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  const option = (name) => path.resolve(args[args.indexOf(name) + 1]);
  const scenario = path.resolve(args[args.length - 1]);
  const tool = option("--scenario-tool");
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "qor-share-"));
  const server = await serve(option("--page"));
  const page = `http://127.0.0.1:${server.address().port}/qor.html`;
  const first = new Browser(process.env.CHROMIUM || "chromium");
  const second = new Browser(process.env.CHROMIUM || "chromium");
  const faults = [];
  try {
    const sharing = headlessRun(tool, fs.mkdtempSync(path.join(work, "sharing-")), scenario);
    const [name] = fs.readdirSync(sharing.folder);
    if (!name) throw new Error("the scenario saves nothing");
    const savedFile = path.join(sharing.folder, name);
    const link = await shareFromFirstPage(first, page, scenario, fs.readFileSync(savedFile), faults);

    const nothing = path.join(work, "nothing.scn");
    fs.writeFileSync(nothing, "# The file opened, and nothing typed.\nidle 2\n");
    const opening = headlessRun(tool, fs.mkdtempSync(path.join(work, "opening-")), nothing, savedFile);
    const tab = await second.open(link);
    try {
      await waitForStart(tab);
      await untilOpened(tab, 1);
      const shown = differences(await tab.evaluate(CANVAS), opening.screen);
      if (shown.count !== 0) faults.push("the linked page does not show the sprite opened: " + shown.text);
      const state = await tab.evaluate(PAGE_STATE);
      if (state.title !== opening.title) faults.push(`the linked page's title is "${state.title}", the headless run's "${opening.title}"`);
      const files = Object.keys(await folderOf(tab));
      if (files.join() !== name) faults.push(`the linked page's folder holds [${files}], not ${name}`);
      faults.push(...tab.errors.map((error) => "the linked page reported: " + error));
    } finally {
      await tab.close();
    }

    const sprite = new URL(link).hash.match(/sprite=([^&]*)/)[1];
    await brokenLink(second, `${page}#name=a.bas&sprite=${sprite.slice(0, 5)}*${sprite.slice(6)}`, "that is not base64url", faults);
    await brokenLink(second, `${page}#name=a.bas&sprite=${sprite.slice(0, (sprite.length >> 1) & ~3)}`, "cut short", faults);
    const notSprite = zlib.deflateRawSync(Buffer.from("PRINT \"HELLO\"\r\n")).toString("base64url");
    await brokenLink(second, `${page}#name=a.bas&sprite=${notSprite}`, "with no sprite inside", faults);
  } finally {
    server.close();
    await first.close();
    await second.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const title = path.basename(scenario) + " shared by a link";
  if (faults.length > 0) console.log(`FAIL ${title}:\n  ${faults.join("\n  ")}`);
  else console.log(`PASS ${title}`);
  return faults.length === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.error("share_link: " + error.message);
  process.exit(1);
});
