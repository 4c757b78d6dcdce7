"use strict";
// The page on a phone, 390 x 844 with touch: a whole session by taps on the keys on the
// screen, typing in the answer field and the finger on the picture (a long press for
// the right button), compared with the headless run of the same
// scenario as run_scenarios.js compares it. After every action nothing may scroll
// sideways, the whole picture is in view at 4:3, and so is every key of the pad, and
// the answer field holds only characters that the prompt takes. In the zoomed view
// (after the pad's Zoom) "pitch N" requires the grid's cells to be at least N CSS
// pixels apart, and "cellclick I J" taps cell (I, J) where the canvas shows it; both
// find the grid in the canvas's pixels. A click or a drag in the zoomed view touches
// where its pane shows the picture's pixel; middleclick, ctrlclick and shiftdrag tap
// the pad's Pick, Fill or Line first. --arrow-keys, --lang en and --view zoomed tick the
// page's switches by taps, as run_scenarios.js does by clicks.
//
//   node phone_session.js --page DIR --scenario-tool QOR_SCENARIO [--arrow-keys] [--lang en] [--view zoomed] SCENARIO
const path = require("path");
const { Browser, serve, sleep } = require("./chromium.js");
const { namedPress } = require("./scenario.js");
const { perform, press, switchAt, middleOf, settle, runScenario, checkScenario, GRID_SHOWN } = require("./run_scenarios.js");

// The keys the pad must have, by code and modifiers.
const PAD_KEYS = ["Numpad8", "Numpad4", "Numpad6", "Numpad2", "KeyO", "KeyP", "KeyK", "KeyL", "Space", "KeyD", "KeyB",
  "KeyF", "KeyR", "KeyS", "Equal shift", "Minus", "Comma shift", "Period shift", "Escape", "KeyY", "KeyN", "Enter",
  "KeyZ ctrl", "KeyY ctrl", "F1", "KeyZ", "KeyI", "KeyG", "ShiftLeft", "KeyE", "KeyC"];
const CTRL = 2, SHIFT = 8;
// The characters the prompt takes: code page 866's, from the blank on, as the
// browser's own decoder of the code page has them.
const PROMPT_CHARACTERS = [...new TextDecoder("ibm866").decode(Uint8Array.from({ length: 256 }, (_, i) => i))]
  .filter((ch, i) => i >= 0x20 && i !== 0x7f).join("");

function emulate(tab, width, height) {
  return tab.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 2, mobile: true });
}

async function prepare(tab) {
  await emulate(tab, 390, 844);
  await tab.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
}

// What is out of place on the page, as a list of faults; afterEnter: the action ended
// an answer.
const layout = (afterEnter) => `(() => {
  const faults = [], ended = ${afterEnter};
  const width = innerWidth, height = innerHeight;
  if (document.documentElement.scrollWidth > width) faults.push("the page is " + document.documentElement.scrollWidth + " px wide in a view of " + width);
  const inView = (element) => { const r = element.getBoundingClientRect();
    return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= width + 0.5 && r.bottom <= height + 0.5; };
  const canvas = document.getElementById("screen").getBoundingClientRect();
  if (!inView(document.getElementById("screen"))) faults.push("the picture is not wholly in view: " + JSON.stringify(canvas));
  const zoomed = document.getElementById("screen").classList.contains("zoomed");
  if (!zoomed && Math.abs(canvas.width / canvas.height - 4 / 3) > 0.01) faults.push("the picture is " + canvas.width + " x " + canvas.height);
  const buttons = [...document.querySelectorAll("#pad button")];
  const out = buttons.filter((button) => !inView(button)).map((button) => button.textContent);
  if (out.length > 0) faults.push("keys out of view: " + out.join(" "));
  const keys = buttons.map((button) => (button.dataset.key + " " + (button.dataset.modifiers || "")).trim());
  const missing = ${JSON.stringify(PAD_KEYS)}.filter((key) => !keys.includes(key));
  if (missing.length > 0) faults.push("no key on the pad for " + missing.join(", "));
  const field = document.getElementById("answer").value;
  if ([...field].some((ch) => !${JSON.stringify(PROMPT_CHARACTERS)}.includes(ch)))
    faults.push("the answer field holds " + JSON.stringify(field) + ", which the prompt cannot");
  if (ended && field !== "") faults.push("the answer field still holds " + JSON.stringify(field) + " after Enter");
  for (const button of buttons) { const r = button.getBoundingClientRect();
    if (r.right > canvas.left && r.left < canvas.right && r.bottom > canvas.top && r.top < canvas.bottom) faults.push(button.textContent + " covers the picture"); }
  return faults;
})()`;

// A tap in the middle of the element that selector picks, which must be the element
// found there.
async function tap(tab, selector) {
  const at = await middleOf(tab, selector);
  // Sent together, so that the tap is short whatever the load: a longer one repeats the key.
  await Promise.all([tab.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y }] }),
    tab.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] })]);
}

// Typing in the answer field: a tap brings it into focus (and up the soft keyboard),
// and the text comes in as a soft keyboard enters it.
async function typeInField(tab, text) {
  await tap(tab, "#answer");
  if (!(await tab.evaluate("document.activeElement === document.getElementById('answer')")))
    throw new Error("a tap on the answer field did not give it the focus");
  await tab.send("Input.insertText", { text });
}

function padButton(action, name) {
  const p = namedPress(action, name, false);
  const modifiers = [p.modifiers & SHIFT ? "shift" : "", p.modifiers & CTRL ? "ctrl" : ""].filter(Boolean).join(" ");
  return `#pad button[data-key="${p.code}"]` + (modifiers ? `[data-modifiers="${modifiers}"]` : ":not([data-modifiers])");
}

// The page's point that shows pixel (x, y) of the editor's 320 x 200 picture: on the
// whole picture, or in the zoomed view's pane that shows it.
function picturePoint(tab, x, y) {
  return tab.evaluate(`(() => {
    const canvas = document.getElementById("screen"), box = canvas.getBoundingClientRect();
    if (!qorPage.zoomed) return { x: box.left + (${x} + 0.5) * box.width / 320, y: box.top + (${y} + 0.5) * box.height / 200 };
    const p = qorPage.shownPanes.find((p) => ${x} >= p[0] && ${x} < p[0] + p[2] && ${y} >= p[1] && ${y} < p[1] + p[3]);
    if (!p) return null;
    const cx = p[4] + (${x} - p[0] + 0.5) * p[6] / p[2], cy = p[5] + (${y} - p[1] + 0.5) * p[7] / p[3];
    return { x: box.left + cx * box.width / canvas.width, y: box.top + cy * box.height / canvas.height };
  })()`);
}

// A finger on the picture at the first of the points (X Y X Y ...), moved to each of
// the others, then lifted; held still for longer than a long press first when asked.
async function touchStroke(tab, words, longPress) {
  const points = [];
  for (let i = 0; i < words.length; i += 2) {
    const point = await picturePoint(tab, Number(words[i]), Number(words[i + 1]));
    if (!point) throw new Error(`(${words[i]}, ${words[i + 1]}) is not in view`);
    points.push(point);
  }
  await tab.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [points[0]] });
  if (longPress) await sleep(800);
  for (const point of points.slice(1)) await tab.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point] });
  await tab.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function tapCell(tab, action) {
  const grid = await tab.evaluate(GRID_SHOWN);
  if (!grid) throw new Error("no grid shows on the canvas");
  const [i, j] = action.words.map(Number);
  const point = { x: grid.x0 + i * grid.pitchX + (grid.pitchX - grid.lineX) / 2, y: grid.y0 + j * grid.pitchY + (grid.pitchY - grid.lineY) / 2 };
  await Promise.all([tab.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] }),
    tab.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] })]);
}

async function tapPerform(tab, action, keyboard) {
  switch (action.verb) {
    // The pointer's actions by a finger: a long press for the right button.
    case "click": case "drag": await touchStroke(tab, action.words, false); break;
    case "rightclick": case "rightdrag": await touchStroke(tab, action.words, true); break;
    case "cellclick": await tapCell(tab, action); break;
    // The pad's Pick, Fill or Line, then the finger.
    case "middleclick": case "ctrlclick": case "shiftdrag":
      await tap(tab, `#pad button[data-arm="${{ middleclick: "middle", ctrlclick: "ctrl", shiftdrag: "shift" }[action.verb]}"]`);
      await touchStroke(tab, action.words, false);
      break;
    case "answer":
      await typeInField(tab, action.text);
      // The soft keyboard's Enter.
      await press(tab, namedPress(action, "Return", false));
      break;
    case "type":
      await typeInField(tab, action.text);
      break;
    case "key":
      for (const word of action.words) {
        const [name, count] = /^(.+?)(?:\*(\d+))?$/.exec(word).slice(1);
        for (let i = 0; i < Number(count || 1); i++) {
          // Backspace is the soft keyboard's, in the answer field; every other key is on the pad.
          if (name === "BackSpace") await press(tab, namedPress(action, name, false));
          else await tap(tab, padButton(action, name));
        }
      }
      break;
    case "resize":
      await emulate(tab, Number(action.words[0]), Number(action.words[1]));
      // The page lays itself out anew by the next frame.
      await tab.evaluate("new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))");
      break;
    case "idle": case "wait": case "pitch":
      return perform(tab, action, keyboard);
    default: throw new Error(`${action.verb} is not done by taps`);
  }
  await settle(tab);
  const afterEnter = action.verb === "answer" || (action.verb === "key" && action.words[action.words.length - 1] === "Return");
  const faults = await tab.evaluate(layout(afterEnter));
  if (faults.length > 0) throw new Error(faults.join("; "));
  return true;
}

async function main() {
  const args = process.argv.slice(2);
  const option = (name) => path.resolve(args[args.indexOf(name) + 1]);
  const scenario = path.resolve(args[args.length - 1]);
  const switches = args.map((word, i) => switchAt(args, i)).filter(Boolean);
  const server = await serve(option("--page"));
  const browser = new Browser(process.env.CHROMIUM || "chromium");
  try {
    const name = path.basename(scenario) + " by taps at 390 x 844" + switches.map((s) => ", " + s.name).join("");
    return (await checkScenario(name,
      runScenario(browser, `http://127.0.0.1:${server.address().port}/qor.html`, option("--scenario-tool"),
        { file: scenario, open: null, switches }, { prepare, perform: tapPerform, pressOn: tap }))) ? 0 : 1;
  } finally {
    server.close();
    await browser.close();
  }
}

main().then((status) => process.exit(status), (error) => {
  console.error("phone_session: " + error.message);
  process.exit(1);
});
