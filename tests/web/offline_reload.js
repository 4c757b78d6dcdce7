"use strict";
// The page loads with no network after one visit: the page is opened once, the browser
// must find it installable and its service worker must have kept its files; then the
// server stops, and a scenario
// run in the page loaded again (reloads and all) must give what the headless run gives,
// as run_scenarios.js compares them.
//
//   node offline_reload.js --page DIR --scenario-tool QOR_SCENARIO SCENARIO
const http = require("http");
const path = require("path");
const { Browser, serve } = require("./chromium.js");
const { perform, runScenario, checkScenario, waitForStart } = require("./run_scenarios.js");

// Whether anything answers at url.
function answers(url) {
  return new Promise((resolve) => {
    http.get(url, (response) => { response.resume(); resolve(true); }).on("error", () => resolve(false));
  });
}

async function main() {
  const args = process.argv.slice(2);
  const option = (name) => path.resolve(args[args.indexOf(name) + 1]);
  const scenario = path.resolve(args[args.length - 1]);
  const server = await serve(option("--page"));
  const url = `http://127.0.0.1:${server.address().port}/qor.html`;
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  browser.ownContexts = false;
  // The one visit with the network, before the page is loaded for the scenario.
  async function visitAndGoOffline(tab) {
    await tab.send("Page.navigate", { url });
    await waitForStart(tab);
    const kept = await tab.evaluate(`(async () => {
      const registration = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((name) => name.startsWith("qor ")));
      return { active: registration.active !== null, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort() };
    })()`);
    if (!kept.active) throw new Error("the page's service worker did not start");
    const { installabilityErrors } = await tab.send("Page.getInstallabilityErrors");
    if (installabilityErrors.length > 0)
      throw new Error("the browser would not install the page: " + installabilityErrors.map((e) => e.errorId).join(", "));
    console.log("kept for use offline: " + kept.files.join(" "));
    server.close();
    server.closeAllConnections();
    if (await answers(url)) throw new Error("the server still answers");
  }
  try {
    return (await checkScenario(path.basename(scenario) + " with no network after one visit",
      runScenario(browser, url, option("--scenario-tool"), { file: scenario, open: null }, { prepare: visitAndGoOffline, perform }))) ? 0 : 1;
  } finally {
    server.close();
    await browser.close();
  }
}

main().then((status) => process.exit(status), (error) => {
  console.error("offline_reload: " + error.message);
  process.exit(1);
});
