"use strict";
// Headless Chromium driven through the DevTools protocol over --remote-debugging-pipe,
// and a small static file server for the page. Node's standard library only.
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const COMMAND_MS = 30000;

const FLAGS = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--remote-debugging-pipe",
];

// One connection to the browser. send() answers with the command's result; a page's
// commands carry its session.
class Browser {
  // profile: a profile folder to start with (one a killed browser left), else a new one.
  constructor(binary, profile = null) {
    this.profile = profile || fs.mkdtempSync(path.join(os.tmpdir(), "qor-chromium-"));
    const flags = [...FLAGS, "--user-data-dir=" + this.profile, "about:blank"];
    // Its sandbox needs an ordinary user.
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    // A process group of its own, so that its helper processes end with it.
    this.child = spawn(binary, flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true });
    this.stderr = "";
    this.child.stdio[2].on("data", (chunk) => { this.stderr = (this.stderr + chunk).slice(-4000); });
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let pending = Buffer.alloc(0);
    this.child.stdio[4].on("data", (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end; (end = pending.indexOf(0)) >= 0; pending = pending.subarray(end + 1))
        this.receive(JSON.parse(pending.subarray(0, end).toString("utf8")));
    });
    this.ownContexts = true;
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
    this.gone = false;
    this.exited.then(() => {
      this.gone = true;
      for (const { reject } of this.waiting.values()) reject(new Error("Chromium ended: " + this.stderr));
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(call.method + ": " + message.error.message));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      if (this.gone) return reject(new Error("Chromium has ended: " + this.stderr));
      // A command that is never answered fails the test rather than hanging it.
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(method + ": no answer in " + COMMAND_MS / 1000 + " s"));
      }, COMMAND_MS);
      const done = (settle) => (value) => { clearTimeout(timer); settle(value); };
      this.waiting.set(id, { resolve: done(resolve), reject: done(reject), method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // A new tab in a browser context of its own (its own storage), at url; prepare(tab),
  // when given, runs before the page loads. With ownContexts false the tab opens in the
  // profile's own context, which the browser treats as a person's (it installs apps).
  async open(url, prepare = null) {
    const { browserContextId } = this.ownContexts ? await this.send("Target.createBrowserContext") : {};
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank", browserContextId });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const tab = new Tab(this, sessionId, targetId, browserContextId);
    await tab.send("Page.enable");
    await tab.send("Runtime.enable");
    if (prepare) await prepare(tab);
    await tab.send("Page.navigate", { url });
    return tab;
  }

  // Kills the browser and its helpers at once, as a crash or a power cut ends them,
  // leaving the profile.
  async kill() {
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (error) {
      // Gone already.
    }
    await this.exited;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
    } catch (error) {
      // Gone already.
    }
    if (this.child.exitCode === null) this.child.kill("SIGKILL");
    await this.exited;
    // Helpers that outlive the browser go on writing into the profile.
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (error) {
      // The group has ended already.
    }
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      console.error(`chromium: the profile ${this.profile} stays: ${error.message}`);
    }
  }
}

class Tab {
  constructor(browser, sessionId, targetId, contextId) {
    Object.assign(this, { browser, sessionId, targetId, contextId });
    this.errors = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.exceptionThrown")
        this.errors.push(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
      if (message.method === "Runtime.consoleAPICalled" && message.params.type === "error")
        this.errors.push(message.params.args.map((a) => a.value ?? a.description).join(" "));
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // The value of a script expression in the page (promises are waited for).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error("in the page: " + (exceptionDetails.exception?.description ?? exceptionDetails.text));
    return result.value;
  }

  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
    if (this.contextId) await this.browser.send("Target.disposeBrowserContext", { browserContextId: this.contextId });
  }
}

// Serves the files of folder on a free port of 127.0.0.1, each with the headers given
// beside its type; resolves to the server.
function serve(folder, headers = {}) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json", ".png": "image/png" };
  const server = http.createServer((request, response) => {
    const name = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!name.startsWith(folder) || !fs.existsSync(name) || !fs.statSync(name).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream", ...headers });
    fs.createReadStream(name).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

module.exports = { Browser, serve, sleep };
