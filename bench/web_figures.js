"use strict";
// The page's figures in headless Chromium (the flags of make test-web), each the
// median of RUNS runs (5) with the smallest and the largest where it is timed:
//
// - the size of the page's files, as they are and compressed with gzip -9, and of
//   everything the page loads (the files it fetched by the time of its first frame);
// - load to the dialog's first frame: from the start of the navigation (a fresh
//   browser context, nothing cached) to the first picture put on the canvas;
// - idle CPU over IDLE_SECONDS s (10) at the first dialog prompt, where the text
//   cursor blinks, and on the editor screen with no key pressed: the processor time
//   of every process of the browser (/proc/PID/stat of Chromium and all its children),
//   and the page's own main thread (the DevTools protocol's TaskDuration);
// - key to frame: PRESSES presses (200) of + and - in turn on the editor screen, each
//   from the keydown event's time stamp to the picture put on the canvas after the
//   program took it.
//
// - the first visit's traffic: what the server sent until the service worker has kept
//   the page's files (the floor: each file once);
//
// Beside the load and the key, each round measures the floor: a bare page with a
// 640 x 400 canvas that puts a lit picture at once, and from a kept ImageData in its
// key handler.
//
// Both pages are served cross-origin isolated (COOP and COEP headers), where the
// browser's clock and events' time stamps are coarsened to 5 us, not 100 us.
//
//   node bench/web_figures.js [WEB_BUILD_DIR]      (default: build-web)
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { Browser, serve, sleep } = require("../tests/web/chromium.js");
const { keyPresses, textPresses } = require("../tests/web/scenario.js");

const folder = path.resolve(process.argv[2] || "build-web");
const runs = Number(process.env.RUNS || 5);
const idleSeconds = Number(process.env.IDLE_SECONDS || 10);
const presses = Number(process.env.PRESSES || 200);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values, digits) =>
  `median ${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)} to ${Math.max(...values).toFixed(digits)})`;

async function until(tab, expression) {
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    try {
      if (await tab.evaluate(expression)) return;
    } catch (error) {
      // Still loading.
    }
    await sleep(10);
  }
  throw new Error("timed out waiting for " + expression);
}

async function type(tab, action) {
  const events = action.verb === "key" ? keyPresses(action, false) : textPresses(action);
  for (const p of events) {
    const event = { key: p.key, code: p.code, windowsVirtualKeyCode: p.keyCode, modifiers: p.modifiers };
    if (p.text) Object.assign(event, { text: p.text });
    await tab.send("Input.dispatchKeyEvent", { type: p.text ? "keyDown" : "rawKeyDown", ...event });
    await tab.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
  }
}
const key = (words) => ({ verb: "key", words: words.split(" "), file: "", line: 0 });

async function isolatedOrFail(tab) {
  if (!(await tab.evaluate("crossOriginIsolated"))) throw new Error("the page is not cross-origin isolated");
}

// Processor time in seconds of a process and all its descendants.
function treeCpu(pid) {
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (error) {
      // Gone meanwhile.
    }
  }
  let ticks = 0;
  for (const stack = [pid]; stack.length > 0;) {
    const next = stack.pop();
    ticks += times.get(next) || 0;
    stack.push(...(children.get(next) || []));
  }
  return ticks / 100;
}

async function taskSeconds(tab) {
  const { metrics } = await tab.send("Performance.getMetrics");
  return metrics.find((m) => m.name === "TaskDuration").value;
}

async function idleCpu(browser, tab) {
  await sleep(1000);
  const [cpu0, task0, t0] = [treeCpu(browser.child.pid), await taskSeconds(tab), Date.now()];
  await sleep(idleSeconds * 1000);
  const [cpu1, task1, t1] = [treeCpu(browser.child.pid), await taskSeconds(tab), Date.now()];
  const wall = (t1 - t0) / 1000;
  return { browser: (cpu1 - cpu0) / wall, page: (task1 - task0) / wall };
}

// The floor: the least a page can do to show its picture, and a key's.
const BARE_PAGE = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="400"></canvas><script>
const context = document.getElementById("screen").getContext("2d");
const picture = new ImageData(640, 400);
for (let i = 0; i < picture.data.length; i += 4) picture.data[i] = 170, picture.data[i + 3] = 255;
context.putImageData(picture, 0, 0);
const firstFrameAt = performance.now(), latencies = [];
document.addEventListener("keydown", function (event) {
  picture.data[0] ^= 255;
  context.putImageData(picture, 0, 0);
  latencies.push(performance.now() - event.timeStamp);
});
</script></body></html>`;

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

async function main() {
  console.log("Page files (bytes, gzip -9):");
  for (const name of ["qor.html", "qor.js", "qor.wasm", "qor-single.html"]) {
    const bytes = fs.readFileSync(path.join(folder, name));
    console.log(`  ${name}: ${bytes.length}, ${zlib.gzipSync(bytes, { level: 9 }).length}`);
  }
  const bareFolder = fs.mkdtempSync(path.join(require("os").tmpdir(), "qor-bare-"));
  fs.writeFileSync(path.join(bareFolder, "bare.html"), BARE_PAGE);
  const isolated = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };
  const server = await serve(folder, isolated), bareServer = await serve(bareFolder, isolated);
  const served = new Map();  // path: times sent
  server.on("request", (request) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (fs.existsSync(path.join(folder, name))) served.set(name, (served.get(name) || 0) + 1);
  });
  const url = `http://127.0.0.1:${server.address().port}/qor.html`;
  const bareUrl = `http://127.0.0.1:${bareServer.address().port}/bare.html`;
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  try {
    const loads = [], dialogBrowser = [], dialogPage = [], editorBrowser = [], editorPage = [], latencies = [];
    const bareLoads = [], bareLatencies = [];
    let loaded = null;
    for (let run = 0; run < runs; run++) {
      const bare = await browser.open(bareUrl);
      await until(bare, "typeof firstFrameAt === 'number'");
      await isolatedOrFail(bare);
      bareLoads.push(await bare.evaluate("firstFrameAt"));
      for (let i = 0; i < presses / runs; i++) await type(bare, key(i % 2 === 0 ? "plus" : "minus"));
      await until(bare, `latencies.length >= ${Math.floor(presses / runs)}`);
      bareLatencies.push(...(await bare.evaluate("latencies")));
      await bare.close();

      const tab = await browser.open(url);
      await tab.send("Performance.enable");
      await until(tab, "typeof qorPage !== 'undefined' && qorPage.firstFrameAt !== null");
      loads.push(await tab.evaluate("qorPage.firstFrameAt"));
      await isolatedOrFail(tab);
      if (loaded === null) {
        const names = await tab.evaluate(
          "JSON.stringify([location.pathname, ...performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)])");
        loaded = [...new Set(JSON.parse(names))].filter((name) => fs.existsSync(path.join(folder, name)));
      }
      const atDialog = await idleCpu(browser, tab);
      dialogBrowser.push(atDialog.browser);
      dialogPage.push(atDialog.page);
      for (const answer of ["16", "8", "", "", ""]) {
        await type(tab, { verb: "type", text: answer, file: "", line: 0 });
        await type(tab, key("Return"));
      }
      await type(tab, key("space"));
      await until(tab, "qorPage.presses.length === 0 && qorPage.resting");
      const atEditor = await idleCpu(browser, tab);
      editorBrowser.push(atEditor.browser);
      editorPage.push(atEditor.page);
      await tab.evaluate("qorPage.latencies = []");
      for (let i = 0; i < presses / runs; i++) {
        await type(tab, key(i % 2 === 0 ? "plus" : "minus"));
        await until(tab, "qorPage.presses.length === 0 && qorPage.untaken.length === 0");
      }
      latencies.push(...(await tab.evaluate("qorPage.latencies")));
      await tab.close();
    }
    const loadedBytes = loaded.reduce((sum, name) => sum + gzipped(path.join(folder, name)), 0);
    console.log(`Everything the page loads (${loaded.join(", ")}): ${loadedBytes} bytes gzip -9`);
    // The first visit, until the service worker has kept every file.
    served.clear();
    const visit = await browser.open(url);
    await until(visit, `(async () => {
      if (!navigator.serviceWorker || !(await navigator.serviceWorker.getRegistration())) return false;
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const name = names.find((n) => n.startsWith("qor "));
      return name !== undefined && (await (await caches.open(name)).keys()).length >= 6;
    })()`);
    await visit.close();
    let sent = 0, once = 0;
    for (const [name, times] of served) sent += times * fs.statSync(path.join(folder, name)).size, once += fs.statSync(path.join(folder, name)).size;
    console.log(`First visit until the service worker has kept the files: ${sent} bytes sent (${[...served].map(([n, t]) => `${n} ${t}x`).join(", ")}); ` +
      `each file once: ${once} bytes`);
    console.log(`Load to the dialog's first frame: ${spread(loads, 0)} ms; bare canvas page ${spread(bareLoads, 0)} ms; ` +
      `ratio of medians ${(median(loads) / median(bareLoads)).toFixed(2)}`);
    console.log(`Idle CPU at the first prompt: browser ${spread(dialogBrowser, 3)}, page's main thread ${spread(dialogPage, 4)} CPU s per s`);
    console.log(`Idle CPU on the editor screen: browser ${spread(editorBrowser, 3)}, page's main thread ${spread(editorPage, 4)} CPU s per s`);
    const sorted = [...latencies].sort((a, b) => a - b);
    console.log(`Key to frame (${latencies.length} presses): median ${median(latencies).toFixed(2)} ms, ` +
      `95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(2)} ms, largest ${sorted[sorted.length - 1].toFixed(2)} ms; ` +
      `bare canvas page median ${median(bareLatencies).toFixed(2)} ms; ratio of medians ${(median(latencies) / median(bareLatencies)).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
    bareServer.close();
    fs.rmSync(bareFolder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error("web_figures: " + error.message);
  process.exitCode = 1;
});
