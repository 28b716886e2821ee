// The browser build played by a script in headless chromium, as a new player meets it:
//  1. at 1280x720 with a mouse: the page's first picture and the menu come up (the bytes sent and
//     the times are printed), the tutorial that a first start leads to is skipped back to the
//     menu, a pointer clicks through the menu into a mission, the sound runs
//     and is heard while the gun fires, and a value written to the store is written back;
//  2. offline (the server stopped): a reload starts from the service worker's cache, reaches the
//     menu, and the value is still there (and QUIT in the menu leaves the page on the menu);
//  3. a second tab waits while the first owns the game, and takes it over on request;
//  4. on a phone (844x390, device scale 3, touch only): taps through the menu into campaign
//     level 1, and drags on the look area until the gun's aid has made a kill;
//  5. with storage blocked the game plays on and its notice goes away and takes no taps; a
//     write-back that never answers (over the quota) is said and retried;
// and no step may raise a page error or a console error. Frames per second in a mission are
// printed at both sizes. Prints one line per check and "N passed, M failed" at the end.
//   node web_test.mjs WEB_DIR OUT_DIR SERVER_SCRIPT
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import puppeteer from "puppeteer-core";

const [webDir, outDir, serverScript] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  ok ? passed++ : failed++;
  return ok;
}
const figures = [];
const figure = (text) => { figures.push(text); console.log(`     ${text}`); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

const port = await freePort();
const statsFile = `${outDir}/served.json`;
function serve(dir, at, stats) {
  return spawn("python3", [serverScript, dir, "--port", String(at), "--bind", "127.0.0.1", "--stats", stats],
               { stdio: "ignore" });
}
let server = null;
async function startServer() {
  server = serve(webDir, port, statsFile);
  await sleep(800);
}
function stopServer() { if (server) { server.kill(); server = null; } }
const bytesServed = () => { try { return JSON.parse(readFileSync(statsFile, "utf8")).bytes; } catch { return 0; } };

writeFileSync(statsFile, "{}");
await startServer();
const browser = await puppeteer.launch({
  executablePath: process.env.VT_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: `${outDir}/profile`,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--window-size=1280,720", "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run"],
  defaultViewport: { width: 1280, height: 720 },
  protocolTimeout: 240000,
});

const pageErrors = [];
async function openPage(viewport) {
  const page = await browser.newPage();
  // Any uncaught error or console error of the page fails the run (the audio callback once threw
  // dozens a second while every other check passed).
  page.on("pageerror", (e) => pageErrors.push(`uncaught: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") pageErrors.push(`console: ${m.text()}`); });
  if (viewport) await page.setViewport(viewport);
  return page;
}

async function waitFor(page, fn, arg, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if (await page.evaluate(fn, arg).catch(() => false)) return true;
    await sleep(250);
  }
  return false;
}
const logHas = (t) => window.vtLog && window.vtLog.some((l) => l.includes(t));
const waitForLog = (page, text, ms) => waitFor(page, logHas, text, ms);
const logCount = (page, text) => page.evaluate((t) => (window.vtLog || []).filter((l) => l.includes(t)).length, text).catch(() => 0);
const scene = (page) => page.evaluate(() => (window.Module && Module.calledRun) ? Module.ccall("vt_web_scene", "number", [], []) : -1);

// How much of the page's picture is not one flat colour (0..1), measured in the page itself.
async function variety(page, file) {
  const shot = await page.screenshot({ encoding: "base64" });
  writeFileSync(file, Buffer.from(shot, "base64"));
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4 * 7) {
      const k = (d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const total = d.length / (4 * 7);
    return { distinct: counts.size, flat: Math.max(...counts.values()) / total };
  }, shot);
}

// Where a named object of the game's user interface is, in CSS pixels of the page.
async function locate(page, name) {
  return page.evaluate((n) => {
    const r = Module.ccall("vt_web_find", "string", ["string"], [n]);
    if (!r) return null;
    const [x, y] = r.split(" ").map(Number);
    const c = document.getElementById("canvas"), b = c.getBoundingClientRect();
    return { x: b.left + x * b.width / c.width, y: b.top + (c.height - y) * b.height / c.height };
  }, name);
}

// Presses a named object with the mouse, or with a finger on a touch page.
async function press(page, name, touch) {
  const at = await locate(page, name);
  if (!at) return false;
  if (touch) {
    await touchPoints(page, "touchStart", [at]);
    await sleep(90);
    await touchPoints(page, "touchEnd", []);
  } else {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await sleep(120);
    await page.mouse.up();
  }
  await sleep(700);
  return true;
}

const cdp = new Map();
async function touchPoints(page, type, points) {
  if (!cdp.has(page)) cdp.set(page, await page.target().createCDPSession());
  await cdp.get(page).send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 6, radiusY: 6, force: 1 })),
  });
}

// A first start (no progress yet) goes on from the menu to the tutorial: skipped, it leads through
// the loading scene back to the menu. True when there was none or it was skipped.
async function pastTutorial(page, touch) {
  if (!await waitForLog(page, "Tutorial Start", 3000)) return true;
  const menus = await logCount(page, 'scene 1 "Menu" loaded');
  if (!await waitForLog(page, 'scene 2 "Map 2" loaded', 60000)) return false;
  await sleep(1500);
  if (!await press(page, "Skip", touch)) return false;
  return waitFor(page, ([t, n]) => window.vtLog.filter((l) => l.includes(t)).length > n,
                 ['scene 1 "Menu" loaded', menus], 60000);
}

// From the menu into campaign level 1: the daily reward's panel first, if it shows.
async function intoCampaignOne(page, touch) {
  await press(page, "Close", touch);
  let ok = await press(page, "Play", touch);
  ok = ok && await press(page, "Campaign", touch);
  for (const name of ["Level 1", "1"]) if (await press(page, name, touch)) break;
  ok = ok && await press(page, "Start Level", touch);
  return ok && waitFor(page, () => Module.ccall("vt_web_scene", "number", [], []) >= 2, null, 60000);
}

// The page's frames a second over 4 s; with `profile` set, the browser's CPU profile of the same
// seconds is written there (.cpuprofile, for chromium's developer tools) and its costliest
// functions by their own time are printed.
async function framesPerSecond(page, profile) {
  if (!profile) return countFrames(page);
  if (!cdp.has(page)) cdp.set(page, await page.target().createCDPSession());
  const session = cdp.get(page);
  await session.send("Profiler.enable");
  await session.send("Profiler.setSamplingInterval", { interval: 200 });
  await session.send("Profiler.start");
  const fps = await countFrames(page);
  const { profile: p } = await session.send("Profiler.stop");
  writeFileSync(profile, JSON.stringify(p));
  const self = new Map();
  const dt = p.timeDeltas || [];
  const byId = new Map(p.nodes.map((n) => [n.id, n]));
  let total = 0;
  (p.samples || []).forEach((id, i) => {
    const n = byId.get(id);
    const name = `${n.callFrame.functionName || "(anonymous)"} ${n.callFrame.url ? n.callFrame.url.split("/").pop() : ""}`.trim();
    const t = dt[i] || 0;
    total += t;
    self.set(name, (self.get(name) || 0) + t);
  });
  console.log(`     profile ${profile} (${(total / 1000).toFixed(0)} ms sampled), costliest by own time:`);
  for (const [name, t] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30))
    console.log(`       ${(100 * t / total).toFixed(1).padStart(5)}%  ${name}`);
  return fps;
}

async function countFrames(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => { n++; if (performance.now() - t0 < 4000) requestAnimationFrame(tick); else resolve(n * 1000 / (performance.now() - t0)); };
    requestAnimationFrame(tick);
  }));
}

const url = `http://127.0.0.1:${port}/index.html`;
const phoneViewport = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A fresh page of the build at that address, into campaign level 1, left alone for 3 s and then
// counted; -1 when it does not get there.
async function missionFrames(at, viewport, touch) {
  const p = await openPage(viewport);
  try {
    await p.goto(at, { waitUntil: "load", timeout: 120000 });
    if (!await waitForLog(p, 'scene 1 "Menu" loaded', 180000) || !await pastTutorial(p, touch)) return -1;
    await sleep(1500);
    if (!await intoCampaignOne(p, touch)) return -1;
    await sleep(3000);
    return await framesPerSecond(p);
  } finally {
    await p.close();
  }
}
const value = 1000 + Math.floor(Math.random() * 9000);
try {
  // --- 1. first visit, desktop --------------------------------------------------------------
  const page = await openPage();
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  const menu = await waitForLog(page, 'scene 1 "Menu" loaded', 180000);
  const menuSeconds = (Date.now() - t0) / 1000;
  const firstPicture = await page.evaluate(() => {
    const e = performance.getEntriesByName("first-contentful-paint")[0];
    return e ? e.startTime / 1000 : -1;
  });
  if (!check(menu, "the menu loads"))
    console.log(await page.evaluate(() => `owner ${window.vtOwner}, store ${window.vtStore}, log:\n` + (window.vtLog || []).join("\n")));
  figure(`first visit: ${bytesServed()} bytes sent, first picture ${firstPicture.toFixed(2)} s, menu ${menuSeconds.toFixed(1)} s`);
  check(await pastTutorial(page, false), "a first start leads to the tutorial, and its skip to the menu");
  await sleep(2500);
  const look = await variety(page, `${outDir}/menu.png`);
  check(look.distinct > 20 && look.flat < 0.9, `the menu is drawn (${look.distinct} colours, ${(look.flat * 100).toFixed(0)}% the most common)`);

  // QUIT cannot close a page: it goes back to the menu, and the game runs on.
  await press(page, "Close", false);
  await page.screenshot({ path: `${outDir}/menu-main.png` });
  const quitShown = await press(page, "Exit", false) && await press(page, "Quit", false);
  await sleep(1500);
  const stays = await page.evaluate(() => window.vtLog.some((l) => l.includes("quit: the page stays open")));
  check(quitShown && stays && await scene(page) === 1, "QUIT in the menu leaves the page on the menu");
  await waitForLog(page, 'scene 1 "Menu" loaded', 5000);

  const mission = await intoCampaignOne(page, false);
  await sleep(1500);
  await variety(page, `${outDir}/mission.png`);
  check(mission, "a pointer on the page clicks through the menu into a mission");

  // Sound: the page's audio context runs after those taps, and the mixer's output is not silence
  // while the gun fires (the pointer held down in the middle of the view).
  const mid = await page.evaluate(() => { const b = document.getElementById("canvas").getBoundingClientRect();
                                          return { x: b.left + b.width * 0.45, y: b.top + b.height * 0.45 }; });
  await page.mouse.move(mid.x, mid.y);
  await page.mouse.down();
  const sound = await page.evaluate(async () => {
    const sdl = Module.SDL2 || {};
    let peak = 0;
    for (let i = 0; i < 60; i++) {
      const buf = sdl.audio && sdl.audio.currentOutputBuffer;
      if (buf) for (let c = 0; c < buf.numberOfChannels; c++) {
        const d = buf.getChannelData(c);
        for (let k = 0; k < d.length; k++) peak = Math.max(peak, Math.abs(d[k]));
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    return { state: sdl.audioContext ? sdl.audioContext.state : "none", peak };
  });
  await page.mouse.up();
  check(sound.state === "running", `the page's sound runs (audio context ${sound.state})`);
  check(sound.peak > 0.01, `the mixer's output is heard while firing (peak ${sound.peak.toFixed(3)})`);
  figure(`1280x720: ${(await framesPerSecond(page)).toFixed(1)} frames a second in a mission`);

  await page.evaluate((v) => Module.ccall("vt_web_store_set_int", "number", ["string", "number"], ["WebTestValue", v]), value);
  await sleep(1500);
  const cached = await waitFor(page, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && (await caches.keys()).some((k) => k.startsWith("vantage-")));
  }, null, 60000);
  check(cached, "the service worker has kept the build");

  // --- 2. offline ---------------------------------------------------------------------------
  stopServer();
  await page.goto("about:blank");
  const t1 = Date.now();
  await page.goto(url, { waitUntil: "load", timeout: 60000 }).catch(() => {});
  const offlineMenu = await waitForLog(page, 'scene 1 "Menu" loaded', 120000);
  check(offlineMenu, `with the server stopped the page starts from the cache and reaches the menu (${((Date.now() - t1) / 1000).toFixed(1)} s)`);
  const back = offlineMenu && await page.evaluate(() => Module.ccall("vt_web_store_get_int", "number", ["string", "number"], ["WebTestValue", -1]));
  check(back === value, `progress is kept across the reload (${back} for ${value})`);
  writeFileSync(`${outDir}/page.log`, await page.evaluate(() => window.vtLog.join("\n")).catch(() => ""));

  // --- 3. a second tab ----------------------------------------------------------------------
  const second = await openPage();
  await second.goto(url, { waitUntil: "load", timeout: 60000 }).catch(() => {});
  await sleep(3000);
  const waits = await second.evaluate(() => window.vtOwner === "waiting" && !(window.Module && Module.calledRun));
  check(waits, "a second tab waits while the first owns the game, and says so");
  await second.click("#take").catch(() => {});
  const took = await waitForLog(second, 'scene 1 "Menu" loaded', 120000);
  const released = await page.evaluate(() => window.vtOwner === "released");
  check(took && released, "the second tab takes the game over and the first lets go");
  const seen = took && await second.evaluate(() => Module.ccall("vt_web_store_get_int", "number", ["string", "number"], ["WebTestValue", -1]));
  check(seen === value, `the second tab reads the first one's progress (${seen} for ${value})`);
  await second.close();
  await page.close();

  // --- 4. a phone, by touch alone -----------------------------------------------------------
  await startServer();
  const phone = await openPage(phoneViewport);
  await phone.goto(url, { waitUntil: "load", timeout: 120000 });
  if (await waitForLog(phone, 'scene 0 "Loading" loaded', 60000)) {
    await sleep(600);
    await phone.screenshot({ path: `${outDir}/phone-loading.png` });
  }
  check(await waitForLog(phone, 'scene 1 "Menu" loaded', 180000) && await pastTutorial(phone, true), "the phone reaches the menu");
  await sleep(1500);
  await phone.screenshot({ path: `${outDir}/phone-reward.png` });
  await press(phone, "Close", true);
  await phone.screenshot({ path: `${outDir}/phone-menu.png` });

  // The home-screen install: whether headless chromium offers it is up to its version, so the
  // offer is made here as a browser makes it, with a stand-in prompt. The page shows its Install
  // entry in the menu; a tap on it asks for the prompt once, and the entry goes.
  await phone.evaluate(() => {
    window.vtPrompted = 0;
    const offer = new Event("beforeinstallprompt", { cancelable: true });
    offer.prompt = () => { window.vtPrompted++; return Promise.resolve(); };
    offer.userChoice = Promise.resolve({ outcome: "accepted", platform: "web" });
    window.dispatchEvent(offer);
  });
  const installShown = await waitFor(phone, () => getComputedStyle(document.getElementById("install")).display !== "none", null, 3000);
  await phone.screenshot({ path: `${outDir}/phone-install.png` });
  let prompted = 0, installGone = false;
  if (installShown) {
    const b = await phone.evaluate(() => { const r = document.getElementById("install").getBoundingClientRect();
                                           return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
    await touchPoints(phone, "touchStart", [b]);
    await sleep(90);
    await touchPoints(phone, "touchEnd", []);
    await sleep(1500);
    prompted = await phone.evaluate(() => window.vtPrompted);
    installGone = await phone.evaluate(() => getComputedStyle(document.getElementById("install")).display === "none");
  }
  check(installShown && prompted === 1 && installGone,
        `the browser's install offer shows the Install entry in the menu, a tap prompts once and the entry goes (${installShown}, ${prompted}, ${installGone})`);
  const inside = await intoCampaignOne(phone, true);
  check(inside, "taps alone lead into campaign level 1");
  await sleep(2000);
  await phone.screenshot({ path: `${outDir}/phone-mission.png` });
  // The look area is the upper middle of the screen, clear of the move pad and the buttons.
  let kills = 0;
  const size = await phone.evaluate(() => ({ w: window.innerWidth, h: window.innerHeight }));
  const until = Date.now() + 120000;
  while (inside && Date.now() < until) {
    kills = await phone.evaluate(() => Module.ccall("vt_web_kills", "number", [], []));
    if (kills > 0) break;
    const e = await phone.evaluate(() => {
      const r = Module.ccall("vt_web_enemy", "string", [], []);
      if (!r) return null;
      const [x, y, z] = r.split(" ").map(Number);
      const c = document.getElementById("canvas"), b = c.getBoundingClientRect();
      return { x: x * b.width / c.width, y: (c.height - y) * b.height / c.height, z };
    });
    if (!e) break;
    const from = { x: size.w * 0.5, y: size.h * 0.35 };
    // Behind the camera: turn half the screen's width; otherwise drag a part of the way there.
    const dx = e.z < 0 ? size.w * 0.4 : (e.x - size.w / 2) * 0.4;
    const dy = e.z < 0 ? 0 : (e.y - size.h / 2) * 0.4;
    await touchPoints(phone, "touchStart", [from]);
    for (let k = 1; k <= 6; k++) {
      await touchPoints(phone, "touchMove", [{ x: from.x + dx * k / 6, y: from.y + dy * k / 6 }]);
      await sleep(16);
    }
    await touchPoints(phone, "touchEnd", []);
    // Let the view settle for a few of the game's frames, however slow they are.
    await phone.evaluate(() => new Promise((r) => { let n = 0; const f = () => (++n >= 4 ? r() : requestAnimationFrame(f)); requestAnimationFrame(f); }));
    await sleep(250);
  }
  await phone.screenshot({ path: `${outDir}/phone-kill.png` });
  check(kills > 0, `by touch alone the player makes a kill in campaign level 1 (${kills})`);
  figure(`844x390 at device scale 3: ${(await framesPerSecond(phone)).toFixed(1)} frames a second in a mission`);
  const drawn = await phone.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
  figure(`844x390 at device scale 3: the canvas draws ${drawn[0]}x${drawn[1]} pixels`);
  if (process.env.VT_WEB_PROFILE) await framesPerSecond(phone, `${outDir}/phone.cpuprofile`);
  await phone.close();

  // --- 5. storage refused, and a write-back that never answers ------------------------------
  const blocked = await openPage();
  await blocked.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("storage is blocked", "SecurityError"); } });
  });
  await blocked.goto(url, { waitUntil: "load", timeout: 120000 });
  // Without storage every start is a first start: past the tutorial, the menu.
  const plays = await waitForLog(blocked, 'scene 1 "Menu" loaded', 180000) && await pastTutorial(blocked, false);
  await sleep(7000);
  const notice = await blocked.evaluate(() => getComputedStyle(document.getElementById("message")).display);
  const under = plays && await press(blocked, "Close", false) && await press(blocked, "Play", false) && await locate(blocked, "Campaign");
  check(plays && notice === "none" && !!under, `with storage blocked the game plays on, the notice goes away (${notice}) and takes no taps`);
  await blocked.close();
  const quota = await openPage();
  await quota.goto(url, { waitUntil: "load", timeout: 120000 });
  await waitForLog(quota, 'scene 1 "Menu" loaded', 180000);
  await quota.evaluate(() => { window.vtRealSyncfs = Module.FS.syncfs; Module.FS.syncfs = (populate, cb) => {}; });
  await quota.evaluate(() => Module.ccall("vt_web_store_set_int", "number", ["string", "number"], ["WebTestQuota", 7]));
  const said = await waitFor(quota, () => document.getElementById("message").textContent.includes("could not be saved"), null, 20000);
  await quota.evaluate(() => { Module.FS.syncfs = window.vtRealSyncfs; });
  const again = await waitFor(quota, () => document.getElementById("message").textContent.includes("saved again"), null, 20000);
  check(said && again, "a write-back that never answers is said once and retried until it succeeds");
  await quota.close();

  // --- 6. side by side with another build (VT_WEB_COMPARE=DIR), frames a second only ----------
  if (process.env.VT_WEB_COMPARE) {
    const otherPort = await freePort();
    const other = serve(process.env.VT_WEB_COMPARE, otherPort, `${outDir}/served-compare.json`);
    await sleep(800);
    const builds = [["this build", url], [process.env.VT_WEB_COMPARE, `http://127.0.0.1:${otherPort}/index.html`]];
    const sizes = [["1280x720", null, false], ["844x390 at device scale 3", phoneViewport, true]];
    const rounds = Number(process.env.VT_WEB_COMPARE_ROUNDS || 2);
    for (let r = 0; r < rounds; r++)
      for (const [size, viewport, touch] of sizes)
        for (const [name, at] of builds) {
          const fps = await missionFrames(at, viewport, touch);
          figure(`compare ${size}: ${name}: ${fps.toFixed(1)} frames a second in a mission`);
        }
    other.kill();
  }
} catch (e) {
  check(false, `the page runs (${e.message})`);
} finally {
  check(pageErrors.length === 0, `the pages raise no error (${pageErrors.length}${pageErrors.length ? ", first: " + pageErrors[0] : ""})`);
  await browser.close();
  stopServer();
}
writeFileSync(`${outDir}/figures.txt`, figures.join("\n") + "\n");
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
