// The browser build's page in headless Chromium, driven through Chromium's own remote protocol
// over a pipe: it loads the page, waits for the start screen, plays level 1 by touch (press,
// drag, release at a volley, press again), checks that the legion marched, steered and that the
// level ended, that no console or WebGL error came, and saves pictures of the start screen, the
// march and a halt. The page's deploy.json names a collector served here on another port, which
// fails the first delivery with a 500: level 1's events must still arrive, retried, in the order
// of their sequence numbers. Prints one JSON line of what it measured.
//
//   node tests/web/page_test.mjs DIST_DIR OUT_DIR
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const [distDir, outDir] = process.argv.slice(2);
if (!distDir || !outDir) {
  console.error("usage: node page_test.mjs DIST_DIR OUT_DIR");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const width = 540;
const height = 960;
const levelSeconds = Number(process.env.LEGION_LEVEL_SECONDS || 150);

// A static server of the folder, as any would serve it.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json", ".data": "application/octet-stream" };
// `extra` maps a path to a text served in place of the folder's file.
function serve(folder, extra = {}) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname)).replace(/^(\.\.[/\\])+/, "");
    if (path in extra) {
      response.writeHead(200, { "Content-Type": types[extname(path)] ?? "text/plain" });
      response.end(extra[path]);
      return;
    }
    const file = join(folder, path === "/" ? "index.html" : path);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// An analytics service as the page meets it: another origin, so the browser asks first (CORS).
// The first delivery is answered 500; each POST is kept with its answer.
const apiKey = "Q7W3E9R5T1Y8U2I6O4P0";  // made up, of the right form
function collect(posts) {
  const allow = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "content-type, x-api-key", "Access-Control-Allow-Methods": "POST" };
  const server = createServer((request, response) => {
    if (request.method === "OPTIONS") {
      response.writeHead(204, allow);
      response.end();
      return;
    }
    let body = "";
    request.on("data", (chunk) => { body += chunk; });
    request.on("end", () => {
      const status = posts.length === 0 ? 500 : 200;
      let events = null;
      try { events = JSON.parse(body).events; } catch { events = null; }
      posts.push({ status, key: request.headers["x-api-key"], events });
      response.writeHead(status, allow);
      response.end();
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// What the collector saw, judged: level 1's start and end accepted, every accepted event's
// number above the one before, the refused batch's events accepted later, the key sent.
function judgeDelivery(posts) {
  const problems = [];
  const accepted = posts.filter((p) => p.status === 200).flatMap((p) => p.events ?? []);
  const refused = posts.filter((p) => p.status !== 200).flatMap((p) => p.events ?? []);
  const seqs = accepted.map((e) => e.seq);
  if (posts.some((p) => p.key !== apiKey)) problems.push("a delivery came without the API key");
  if (posts.some((p) => !Array.isArray(p.events))) problems.push("a delivery's body was not the events' JSON");
  if (!seqs.every((s, i) => Number.isInteger(s) && (i === 0 || s > seqs[i - 1]))) problems.push(`accepted sequence numbers do not rise: ${seqs.join(",")}`);
  const level1 = (kind) => accepted.some((e) => e.name === "Level_Progression" && e.params?.[kind] === "1");
  if (!level1("Level_Start")) problems.push("level 1's start was not delivered");
  if (!level1("Level_Complete") && !level1("Level_Fail")) problems.push("level 1's end was not delivered");
  if (refused.length === 0) problems.push("no delivery was refused, so no retry was seen");
  for (const event of refused) {
    if (!seqs.includes(event.seq)) problems.push(`event ${event.seq}, answered 500, was not sent again`);
  }
  return { problems, summary: { posts: posts.map((p) => ({ status: p.status, seqs: (p.events ?? []).map((e) => e.seq) })) } };
}

// Chromium on PATH or where CHROMIUM says; --no-sandbox only as root, where it will not start without.
function startChromium(profile) {
  const binary = process.env.CHROMIUM || "chromium";
  const flags = [
    "--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`, "--remote-debugging-pipe", "about:blank",
  ];
  if (process.getuid?.() === 0) flags.unshift("--no-sandbox");
  return spawn(binary, flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
}

// The protocol over the pipe: one JSON message each, ended by a NUL byte.
class Protocol {
  constructor(child) {
    this.out = child.stdio[3];
    // The pipes close when Chromium is stopped at the end; that is no failure of the page.
    for (const pipe of [child.stdio[3], child.stdio[4]]) pipe.on("error", () => {});
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.out.write(JSON.stringify({ id, method, params, sessionId }) + "\0");
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  on(listener) { this.listeners.push(listener); }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Watches every animation frame: its length, and whatever WebGL error it left.
const pageWatch = `
  window.__frames = [];
  window.__intervals = [];
  let lastFrameAt = 0;
  window.__glErrors = [];
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options) {
    const context = getContext.call(this, kind, options);
    if (context && kind === "webgl2") window.__gl = context;
    return context;
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    if (lastFrameAt) window.__intervals.push(time - lastFrameAt);
    lastFrameAt = time;
    const started = performance.now();
    callback(time);
    window.__frames.push(performance.now() - started);
    const gl = window.__gl;
    for (let error = gl ? gl.getError() : 0; gl && error !== 0; error = gl.getError()) {
      window.__glErrors.push("0x" + error.toString(16));
    }
  });
`;

async function main() {
  const posts = [];
  const collector = await collect(posts);
  const collectorUrl = `http://127.0.0.1:${collector.address().port}/collect`;
  const deployment = JSON.stringify({ analyticsApiKey: apiKey, analyticsEndpoint: collectorUrl });
  const server = await serve(distDir, { "/deploy.json": deployment });
  const port = server.address().port;
  const profile = mkdtempSync(join(tmpdir(), "legion-chromium-"));
  const chromium = startChromium(profile);
  let chromiumLog = "";
  chromium.stdio[2].on("data", (chunk) => { chromiumLog += chunk; });
  const cdp = new Protocol(chromium);
  const result = { ok: false, problems: [] };
  const problems = result.problems;
  const consoleErrors = [];
  const consoleAll = [];
  const rendererNotes = new Set();  // every line, shown when something failed
  try {
    const { targetId } = await cdp.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await cdp.send("Target.attachToTarget", { targetId, flatten: true });
    const page = (method, params) => cdp.send(method, params, sessionId);
    cdp.on((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.consoleAPICalled") {
        consoleAll.push(`${message.params.type}: ${message.params.args.map((a) => a.value ?? a.description).join(" ")}`);
      }
      if (message.method === "Runtime.consoleAPICalled" && (message.params.type === "error" || message.params.type === "assert")) {
        consoleErrors.push(message.params.args.map((a) => a.value ?? a.description).join(" "));
      }
      if (message.method === "Runtime.exceptionThrown") {
        consoleErrors.push(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
      }
      if (message.method === "Log.entryAdded") {
        const { level, text, url } = message.params.entry;
        // The collector's planned 500 is the browser's error line, not the page's.
        if (url === collectorUrl && /500/.test(text)) return;
        // The software rasteriser's notes on its own speed are not the page's errors.
        if (/GL Driver Message \(OpenGL, Performance/.test(text)) rendererNotes.add(text.replace(/^\[[^\]]*\]/, ""));
        else if (level === "error" || /WebGL/.test(text)) consoleErrors.push(text);
      }
    });
    await page("Runtime.enable");
    await page("Log.enable");
    await page("Page.enable");
    await page("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: true });
    await page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await page("Page.addScriptToEvaluateOnNewDocument", { source: pageWatch });

    const evaluate = async (expression) => {
      const { result: value, exceptionDetails } = await page("Runtime.evaluate", { expression, returnByValue: true });
      if (exceptionDetails) throw new Error(`page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
      return value.value;
    };
    const status = async () => JSON.parse(await evaluate(
      "window.Module && Module.started ? UTF8ToString(Module._legion_status()) : '{}'"));
    const waitFor = async (what, test, seconds) => {
      const until = Date.now() + seconds * 1000;
      for (;;) {
        const now = await status();
        if (test(now)) return now;
        if (Date.now() > until) throw new Error(`${what} did not come within ${seconds} s (last: ${JSON.stringify(now)})`);
        await sleep(20);
      }
    };
    const shot = async (name) => {
      const { data } = await page("Page.captureScreenshot", { format: "png" });
      writeFileSync(join(outDir, `${name}.png`), Buffer.from(data, "base64"));
    };
    const touch = (type, x, y) => page("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });

    const loadStarted = Date.now();
    await page("Page.navigate", { url: `http://127.0.0.1:${port}/` });
    await waitFor("the start screen", (s) => s.phase === "start", 30);
    result.startScreenSeconds = (Date.now() - loadStarted) / 1000;
    await sleep(800);  // the start screen's fade
    await shot("start");

    // Press and hold: the level starts and the legion marches; drag right to steer.
    const x0 = width / 2;
    const y0 = height * 0.75;
    await touch("touchStart", x0, y0);
    const started = await waitFor("the march", (s) => s.phase === "playing" && s.marching, 10);
    for (let i = 1; i <= 10; ++i) {
      await touch("touchMove", x0 + 12 * i, y0);
      await sleep(50);
    }
    await sleep(1500);
    const marched = await status();
    result.marched = marched.z - started.z;
    result.steered = marched.x - started.x;
    if (!(result.marched > 1)) problems.push(`the legion did not march (z ${started.z} to ${marched.z})`);
    if (!(Math.abs(result.steered) > 0.2)) problems.push(`the legion did not steer (x ${started.x} to ${marched.x})`);
    await evaluate("window.__frames.length = 0; window.__intervals.length = 0");
    await shot("march");

    // Back to the middle, then play on: release while the volley warning shows, press again after.
    for (let i = 9; i >= 0; --i) {
      await touch("touchMove", x0 + 12 * i, y0);
      await sleep(30);
    }
    let down = true;
    let pressedAt = Date.now();
    let halted = false;
    let frameSample = null;
    const until = Date.now() + levelSeconds * 1000;
    for (;;) {
      const now = await status();
      if (now.phase === "result" || now.phase === "unloading" || (now.level ?? 0) > (started.level ?? 0)) {
        result.levelEnded = now.phase;
        break;
      }
      if (Date.now() > until) {
        await shot("timeout");
        problems.push(`level 1 did not end within ${levelSeconds} s (last: ${JSON.stringify(now)})`);
        break;
      }
      if (process.env.LEGION_PAGE_TRACE) console.error(JSON.stringify(now), down);
      if (frameSample === null) {
        const sample = await evaluate("({ work: window.__frames.slice(), intervals: window.__intervals.slice() })");
        if (sample.work.length >= 120) frameSample = sample;
      }
      if (down && now.volley) {
        await touch("touchEnd", x0, y0);
        down = false;
        if (!halted) {
          await sleep(500);
          await shot("halt");
          const still = await status();
          halted = true;
          result.haltedMarching = still.marching;
          if (still.marching) problems.push("the legion still marched after the finger was lifted");
        }
      } else if (!down && !now.volley) {
        await touch("touchStart", x0, y0);
        down = true;
        pressedAt = Date.now();
      } else if (down && !now.marching && Date.now() - pressedAt > 1000) {
        // A press while the legion still answers a volley is ignored, as a player's would be:
        // lift and press again.
        await touch("touchEnd", x0, y0);
        down = false;
      }
      await sleep(30);
    }
    if (down) await touch("touchEnd", x0, y0);
    if (!halted) problems.push("no volley came to release at, so no halt was seen");
    // The level's end goes out the moment it is sent; give its answer a moment.
    const deliveredBy = Date.now() + 10000;
    while (judgeDelivery(posts).problems.length && Date.now() < deliveredBy) await sleep(100);
    const delivery = judgeDelivery(posts);
    result.analytics = delivery.summary;
    problems.push(...delivery.problems.map((p) => `analytics: ${p}`));
    // The frame's own work (the game's step and its drawing calls) and the time from one
    // animation frame to the next, over the first 120 or more frames of the march.
    const summary = (values) => {
      const sorted = values.slice().sort((a, b) => a - b);
      const round = (v) => Math.round(v * 100) / 100;
      return { frames: sorted.length, mean: round(sorted.reduce((a, b) => a + b, 0) / sorted.length),
        median: round(sorted[Math.floor(sorted.length / 2)]), p95: round(sorted[Math.floor(sorted.length * 0.95)]) };
    };
    if (frameSample) {
      result.frameWorkMs = summary(frameSample.work);
      result.frameIntervalMs = summary(frameSample.intervals);
    }
    const glErrors = await evaluate("window.__glErrors.slice()");
    const frameCount = await evaluate("window.__frames.length");
    result.webglErrors = glErrors;
    result.consoleErrors = consoleErrors;
    result.rendererNotes = [...rendererNotes];
    if (glErrors.length) problems.push(`WebGL errors: ${glErrors.slice(0, 5).join(", ")}`);
    if (consoleErrors.length) problems.push(`console errors: ${consoleErrors.slice(0, 5).join(" | ")}`);
    if (!(frameCount > 0)) problems.push("no animation frame ran");
    result.ok = problems.length === 0;
    if (!result.ok) result.console = consoleAll.slice(-20);
  } catch (error) {
    result.console = consoleAll.slice(-20).concat(consoleErrors);
    problems.push(String(error.message ?? error));
    if (chromiumLog) problems.push(`chromium said: ${chromiumLog.slice(-400)}`);
  } finally {
    chromium.kill();
    server.close();
    collector.close();
    await sleep(200);
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(JSON.stringify(result));
  process.exit(result.ok ? 0 : 1);
}

main();
