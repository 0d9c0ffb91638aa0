// The browser build in Debian's chromium, headless, with WebGL 2 on SwiftShader:
//   1 the start-up scene renders and matches the desktop build's --screenshot of the same
//     frame within a small tolerance;
//   2 a tap on the settings control opens the settings, and audio is running after it;
//   3 a setting changed before a reload (and before closing the tab) is still set after;
//   4 the canvas follows resizes and the device pixel ratio;
//   5 the autoplay bot plays one level in the browser and the stored level goes up by one.
//
//   node web_test.mjs --web DIR --native ATELIER [--out DIR]
// The page is served on 127.0.0.1; chromium is found on PATH (or $CHROMIUM); nothing is
// downloaded. Prints "N passed, N failed" and exits non-zero on a failure.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web_serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function options(argv) {
  const o = { web: path.join(here, '../../build/web'), native: null, out: null };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--web') o.web = argv[++i];
    else if (argv[i] === '--native') o.native = argv[++i];
    else if (argv[i] === '--out') o.out = argv[++i];
  }
  if (!o.native) throw new Error('--native ATELIER is required');
  return o;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (Debian package chromium; or set CHROMIUM)');
}

// The phone the page is shown on: 9:16 portrait at twice the pixel density, so the game
// draws 720 x 1280 pixels, the desktop build's default window.
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const SHOT_FRAME = 60;

async function launch(profile) {
  const args = [
    // WebGL 2 without a GPU.
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // The machine's network is closed: nothing in the background may try it.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--no-default-browser-check',
    // Like a phone: audio starts only after a tap.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium's sandbox refuses to run as root (CI); everyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 120000,
  });
}

async function openGame(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

function probe(page, question) {
  return page.evaluate((q) => JSON.parse(Module.ccall('atelier_probe', 'string', ['string'], [q])), question);
}

async function until(what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function gameRunning(page, frames = 10) {
  await until('the game to start', () =>
    page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun));
  await until(`${frames} frames`, async () => (await probe(page, 'frame')).frame >= frames);
}

// Where the canvas sits on the page, in CSS pixels.
function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// A UI node's box on the page in CSS pixels (the probe answers in drawable pixels from the
// bottom left of the canvas).
async function boxOf(page, name) {
  const answer = await until(`node ${name} on screen`, async () => {
    const a = await probe(page, 'node ' + name);
    return a.found && a.rect ? a : null;
  });
  const [x, y, w, h] = answer.rect;
  const [sw, sh] = answer.screen;
  const c = await canvasBox(page);
  return { x: c.left + (x / sw) * c.width, y: c.top + (1 - (y + h) / sh) * c.height,
    width: (w / sw) * c.width, height: (h / sh) * c.height };
}

async function centreOf(page, name) {
  const b = await boxOf(page, name);
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

// Pixels of two PNGs (bytes), decoded by the browser.
async function comparePngs(page, a, b) {
  return page.evaluate(async (a64, b64) => {
    async function pixels(b64) {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, data: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data };
    }
    const [p, q] = [await pixels(a64), await pixels(b64)];
    if (p.w !== q.w || p.h !== q.h) return { sameSize: false, a: [p.w, p.h], b: [q.w, q.h] };
    let sum = 0, far = 0, max = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(p.data[i + c] - q.data[i + c]));
      sum += d;
      if (d > 24) ++far;
      max = Math.max(max, d);
    }
    const n = p.data.length / 4;
    return { sameSize: true, meanDiff: sum / n, farShare: far / n, maxDiff: max };
  }, Buffer.from(a).toString('base64'), Buffer.from(b).toString('base64'));
}

async function readPageFile(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = Module.FS.readFile(f);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, file);
  return Buffer.from(b64, 'base64');
}

// --- the checks ------------------------------------------------------------------------

async function startupMatchesNative(ctx) {
  const dataDir = fs.mkdtempSync(path.join(ctx.tmp, 'native-data-'));
  const nativePng = path.join(ctx.out, 'native.png');
  execFileSync(ctx.native, ['--screenshot', nativePng, '--at-frame', String(SHOT_FRAME),
    '--data-dir', dataDir, '--quiet'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', LIBGL_ALWAYS_SOFTWARE: '1', SDL_AUDIODRIVER: 'dummy' },
    stdio: 'inherit',
  });
  const page = await openGame(ctx.browser, `${ctx.url}?shot=${SHOT_FRAME}`, ctx.log);
  const code = await page.evaluate(() => new Promise((resolve) => {
    Module.onLoopEnd = resolve;
  }));
  if (code !== 0) throw new Error(`the browser's screenshot run ended with ${code}`);
  const browserPng = await readPageFile(page, '/tmp/atelier-shot.png');
  fs.writeFileSync(path.join(ctx.out, 'browser.png'), browserPng);
  const diff = await comparePngs(page, fs.readFileSync(nativePng), browserPng);
  await page.close();
  if (!diff.sameSize) throw new Error(`sizes differ: native ${diff.a}, browser ${diff.b}`);
  // Mesa's llvmpipe and SwiftShader rasterise edges a little differently; the scene and
  // its layout must be the same.
  console.log(`  browser vs native: mean ${diff.meanDiff.toFixed(3)}, ` +
    `${(diff.farShare * 100).toFixed(3)}% of pixels off by more than 24, max ${diff.maxDiff}`);
  if (diff.meanDiff > 1.0 || diff.farShare > 0.005) throw new Error('the frames differ');
}

async function switchPicture(page, name) {
  return page.screenshot({ clip: await boxOf(page, name) });
}

// A finger's tap: down, a tenth of a second, up (a tap in one frame is no finger's).
async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await new Promise((r) => setTimeout(r, 100));
  await page.touchscreen.touchEnd();
}

async function click(page, at) {
  await page.mouse.click(at.x, at.y, { delay: 100 });
}

async function openSettings(page, press = tap) {
  await gameRunning(page);
  await press(page, await centreOf(page, 'SetBtn'));
  await until('the settings panel', async () => (await probe(page, 'node Settings')).found, 20);
}

async function settingsOpenAndAudioStarts(ctx) {
  const page = await openGame(ctx.browser, ctx.url, ctx.log);
  await gameRunning(page);
  const before = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  if (before === 'running') throw new Error('audio ran before any tap');
  if ((await probe(page, 'node Settings')).found) throw new Error('settings open before the tap');
  await openSettings(page);
  // The tap sound opens the device; a tap lets it run.
  await until('audio running after the tap', () =>
    page.evaluate(() => Module.SDL2?.audioContext?.state === 'running'), 20);
  await page.screenshot({ path: path.join(ctx.out, 'settings.png') });
  ctx.page = page;
}

async function settingSurvivesReload(ctx) {
  const page = ctx.page;
  const sw = 'Sound/Switch';
  if ((await probe(page, 'pref Audio')).int === 0) throw new Error('sound off before the toggle');
  const on = await switchPicture(page, sw);
  const saves = await page.evaluate(() => Module.atelierPersistCount);
  await tap(page, await centreOf(page, sw));
  await until('Audio stored as 0', async () => (await probe(page, 'pref Audio')).int === 0, 20);
  await page.evaluate(() => Module.atelierSaved());
  // Written back by the write itself, not by the page going away.
  if ((await page.evaluate(() => Module.atelierPersistCount)) <= saves)
    throw new Error('the write was not saved to IndexedDB');
  await new Promise((r) => setTimeout(r, 300));  // the switch's picture settles
  const off = await switchPicture(page, sw);

  async function expectOff(p, how, press) {
    await openSettings(p, press);
    const stored = (await probe(p, 'pref Audio')).int;
    if (stored !== 0) throw new Error(`after ${how} Audio is ${stored}, not 0`);
    await new Promise((r) => setTimeout(r, 300));
    const now = await switchPicture(p, sw);
    const toOff = await comparePngs(p, now, off);
    const toOn = await comparePngs(p, now, on);
    if (!(toOff.meanDiff < toOn.meanDiff && toOff.meanDiff < 2))
      throw new Error(`after ${how} the sound switch does not show off ` +
        `(to off ${toOff.meanDiff.toFixed(2)}, to on ${toOn.meanDiff.toFixed(2)})`);
  }
  await page.reload({ waitUntil: 'load' });
  await expectOff(page, 'a reload', tap);
  await page.close();
  // A new tab, and the mouse this time.
  const again = await openGame(ctx.browser, ctx.url, ctx.log);
  await expectOff(again, 'closing the tab', click);
  await again.close();

  // A visit whose read of IndexedDB fails (once) starts afresh but must not write that
  // fresh state over the saved game; the next visit finds sound still off.
  const flaky = await ctx.browser.newPage();
  await flaky.setViewport(PHONE);
  await flaky.evaluateOnNewDocument(() => {
    const open = indexedDB.open.bind(indexedDB);
    let first = true;
    indexedDB.open = (...a) => {
      if (first) {
        first = false;
        throw new Error('IndexedDB busy');
      }
      return open(...a);
    };
  });
  await flaky.goto(ctx.url, { waitUntil: 'load' });
  await gameRunning(flaky, 30);  // the start-up scene has written its login times
  if ((await probe(flaky, 'pref Audio')).int === 0) throw new Error('the failed read read something');
  await flaky.close();
  const after = await openGame(ctx.browser, ctx.url, ctx.log);
  await gameRunning(after);
  if ((await probe(after, 'pref Audio')).int !== 0)
    throw new Error('a visit that could not read the saved game overwrote it');
  await after.close();
}

// The canvas follows the page: another size and pixel ratio (a bigger phone, then a
// landscape screen, where the game keeps a 9:16 column) give a drawing buffer of the
// canvas's size times the ratio, and taps still land where the picture shows the control.
async function followsResizeAndPixelRatio(ctx) {
  const page = await openGame(ctx.browser, ctx.url, ctx.log);
  await gameRunning(page);
  for (const view of [{ width: 412, height: 915, deviceScaleFactor: 2.625 },
    { width: 1280, height: 800, deviceScaleFactor: 1 }]) {
    await page.setViewport({ ...PHONE, ...view });
    const c = await canvasBox(page);
    const want = [Math.floor(c.width * view.deviceScaleFactor), Math.floor(c.height * view.deviceScaleFactor)];
    await until(`a ${want[0]} x ${want[1]} screen`, async () => {
      const [w, h] = (await probe(page, 'node SetBtn')).screen;
      return Math.abs(w - want[0]) <= 1 && Math.abs(h - want[1]) <= 1;
    }, 20);
    if (view.width > view.height && Math.abs(c.width / c.height - 9 / 16) > 0.01)
      throw new Error(`a landscape page shows a ${c.width} x ${c.height} canvas, not 9:16`);
  }
  await openSettings(page, click);
  await page.screenshot({ path: path.join(ctx.out, 'landscape-settings.png') });
  await page.close();
}

async function botPlaysOneLevel(ctx) {
  // A small canvas, and fifteen game steps to a drawn frame: the software renderer's drawing is
  // the cost, and the bot reads sizes from the screen, whatever they are.
  const page = await ctx.browser.newPage();
  await page.setViewport({ width: 270, height: 480, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const lines = [];
  page.on('console', (m) => { lines.push(m.text()); ctx.log.push(m.text()); });
  page.on('pageerror', (e) => ctx.log.push('page error: ' + e.message));
  await page.goto(`${ctx.url}?autoplay=1&seed=3&fast=15`, { waitUntil: 'load' });
  // The run's end is polled: one evaluate that waits minutes would outlast the protocol's timeout.
  await page.evaluate(() => { window.botEnded = null; Module.onLoopEnd = (c) => { window.botEnded = c; }; });
  await gameRunning(page, 1);
  const before = Math.max(1, (await probe(page, 'pref Level')).int || 0);
  const started = Date.now();
  const { code } = await until('the bot to finish a level', async () => {
    const c = await page.evaluate(() => window.botEnded);
    return c === null || c === undefined ? null : { code: c };
  }, 900);
  console.log(`  the bot played a level in ${((Date.now() - started) / 1000).toFixed(0)} s`);
  if (code !== 0) throw new Error(`the bot's run ended with ${code}`);
  const verdict = lines.map((l) => /^autoplay: (\d+) levels, level (\d+), money (\d+)$/.exec(l.trim())).find((m) => m);
  if (!verdict) throw new Error('no verdict from the bot; its last lines: ' + lines.slice(-5).join(' | '));
  const after = (await probe(page, 'pref Level')).int;
  if (Number(verdict[1]) !== 1 || Number(verdict[2]) !== before + 1 || after !== before + 1)
    throw new Error(`level ${before} -> stored ${after}, the bot says "${verdict[0]}"`);
  await page.screenshot({ path: path.join(ctx.out, 'bot-level.png') });
  await page.close();
}

// --- runner -----------------------------------------------------------------------------

const CHECKS = [
  ['the start-up scene matches the desktop build', startupMatchesNative],
  ['a tap on the settings control opens the settings; audio starts', settingsOpenAndAudioStarts],
  ['a changed setting survives a reload, a closed tab and a failed read', settingSurvivesReload],
  ['the canvas follows resizes and the pixel ratio', followsResizeAndPixelRatio],
  ['one level of the autoplay bot', botPlaysOneLevel],
];

async function main() {
  const o = options(process.argv.slice(2));
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'atelier-web-'));
  const ctx = { native: o.native, tmp, out: o.out || tmp, log: [] };
  fs.mkdirSync(ctx.out, { recursive: true });
  const server = await serve(o.web, { port: 0, host: '127.0.0.1' });
  ctx.url = `http://127.0.0.1:${server.address().port}/`;
  ctx.browser = await launch(fs.mkdtempSync(path.join(tmp, 'profile-')));
  let passed = 0, failed = 0, skipped = 0;
  try {
    for (const [name, check] of CHECKS) {
      const mark = ctx.log.length;
      try {
        const result = await check(ctx);
        if (result === 'skipped') {
          ++skipped;
          console.log(`SKIP ${name}`);
        } else {
          ++passed;
          console.log(`PASS ${name}`);
        }
      } catch (e) {
        ++failed;
        console.log(`FAIL ${name}: ${e.message}`);
        for (const line of ctx.log.slice(mark)) console.log('  page: ' + line);
      }
    }
  } finally {
    await ctx.browser.close();
    server.close();
    if (!o.out) fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e.stack || e.message);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
