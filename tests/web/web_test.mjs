// The browser build played by a script in headless chromium: the page reaches the menu and shows
// it, a pointer on the page clicks through the menu into a mission, the sound runs and is heard,
// a value written to the store survives a reload, and the page raises no error on the way.
// Prints one line per check and "N passed, M failed" at the end.
//   node web_test.mjs WEB_DIR OUT_DIR
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import puppeteer from "puppeteer-core";

const [webDir, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  ok ? passed++ : failed++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

const port = await freePort();
const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", webDir],
                     { stdio: "ignore" });
await sleep(800);
const browser = await puppeteer.launch({
  executablePath: process.env.VT_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  userDataDir: `${outDir}/profile`,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--window-size=1280,720", "--autoplay-policy=no-user-gesture-required"],
  defaultViewport: { width: 1280, height: 720 },
  protocolTimeout: 240000,
});

async function waitForLog(page, text, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if (await page.evaluate((t) => window.vtLog && window.vtLog.some((l) => l.includes(t)), text)) return true;
    await sleep(250);
  }
  return false;
}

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

// Clicks the centre of a named object of the game's user interface with the page's pointer.
async function click(page, name) {
  const at = await page.evaluate((n) => {
    const r = Module.ccall("vt_web_find", "string", ["string"], [n]);
    if (!r) return null;
    const [x, y] = r.split(" ").map(Number);
    const c = document.getElementById("canvas"), b = c.getBoundingClientRect();
    return { x: b.left + x * b.width / c.width, y: b.top + (c.height - y) * b.height / c.height };
  }, name);
  if (!at) return false;
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(120);
  await page.mouse.up();
  await sleep(700);
  return true;
}

const url = `http://127.0.0.1:${port}/index.html`;
try {
  const page = await browser.newPage();
  // Any uncaught error or console error of the page fails the run (the audio callback once threw
  // dozens a second while every other check passed).
  const pageErrors = [];
  page.on("pageerror", (e) => pageErrors.push(`uncaught: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") pageErrors.push(`console: ${m.text()}`); });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load", timeout: 120000 });
  const menu = await waitForLog(page, 'scene 1 "Menu" loaded', 180000);
  const seconds = (Date.now() - t0) / 1000;
  check(menu, `the menu loads (${seconds.toFixed(1)} s from the page's start)`);
  await sleep(2500);
  const look = await variety(page, `${outDir}/menu.png`);
  check(look.distinct > 20 && look.flat < 0.9, `the menu is drawn (${look.distinct} colours, ${(look.flat * 100).toFixed(0)}% the most common)`);

  // Into a mission: the daily reward's panel first, if it shows, then the campaign's first level.
  await click(page, "Close");
  let ok = await click(page, "Play");
  ok = ok && await click(page, "Campaign");
  for (const name of ["Level 1", "1"]) if (await click(page, name)) break;
  ok = ok && await click(page, "Start Level");
  const mission = ok && await page.evaluate(async () => {
    for (let i = 0; i < 240; i++) {
      const s = Module.ccall("vt_web_scene", "number", [], []);
      if (s >= 2) return true;
      await new Promise((r) => setTimeout(r, 250));
    }
    return false;
  });
  await variety(page, `${outDir}/mission.png`);
  check(mission, "a pointer on the page clicks through the menu into a mission");

  // Sound: the page's audio context runs after those taps, and the mixer's output is not silence
  // while the gun fires (the pointer held down in the middle of the view).
  const box = await page.evaluate(() => { const b = document.getElementById("canvas").getBoundingClientRect();
                                          return { x: b.left + b.width * 0.45, y: b.top + b.height * 0.45 }; });
  await page.mouse.move(box.x, box.y);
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

  // Progress survives a reload.
  const value = 1000 + Math.floor(Math.random() * 9000);
  await page.evaluate((v) => Module.ccall("vt_web_store_set_int", "number", ["string", "number"], ["WebTestValue", v]), value);
  await sleep(1500);
  await page.reload({ waitUntil: "load" });
  await waitForLog(page, 'scene 1 "Menu" loaded', 180000);
  const back = await page.evaluate(() => Module.ccall("vt_web_store_get_int", "number", ["string", "number"], ["WebTestValue", -1]));
  check(back === value, `a stored value survives a reload (${back} for ${value})`);
  const lines = await page.evaluate(() => window.vtLog.join("\n"));
  writeFileSync(`${outDir}/page.log`, lines);
  check(pageErrors.length === 0, `the page raises no error (${pageErrors.length}${pageErrors.length ? ", first: " + pageErrors[0] : ""})`);
} catch (e) {
  check(false, `the page runs (${e.message})`);
} finally {
  await browser.close();
  server.kill();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
