"use strict";
// The README's picture of the page: a scenario typed into the page in headless
// Chromium (as make test-web types it) at a 1000 x 760 viewport, then the page captured
// through the DevTools protocol.
//
//   node tools/web_screenshot.js WEB_BUILD_DIR SCENARIO OUT.png
const fs = require("fs");
const path = require("path");
const { Browser, serve } = require("../tests/web/chromium.js");
const { readScenario } = require("../tests/web/scenario.js");
const { perform, settle, rest, waitForStart } = require("../tests/web/run_scenarios.js");

async function main() {
  const [folder, scenario, out] = process.argv.slice(2);
  if (!out) throw new Error("usage: node tools/web_screenshot.js WEB_BUILD_DIR SCENARIO OUT.png");
  const server = await serve(path.resolve(folder));
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  try {
    const tab = await browser.open(`http://127.0.0.1:${server.address().port}/qor.html`);
    await tab.send("Emulation.setDeviceMetricsOverride", { width: 1000, height: 760, deviceScaleFactor: 1, mobile: false });
    await waitForStart(tab);
    const keyboard = { numLock: false };
    for (const action of readScenario(path.resolve(scenario)))
      if (!(await perform(tab, action, keyboard))) break;
    await settle(tab);
    await rest(tab);
    const { data } = await tab.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(out, Buffer.from(data, "base64"));
    await tab.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error("web_screenshot: " + error.message);
  process.exitCode = 1;
});
