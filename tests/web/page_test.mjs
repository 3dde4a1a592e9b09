// The web build in Debian's Chromium, headless, as a player meets it: the page loads and its
// first frames show the ground, the character and the joystick; a touch drag on the joystick
// walks the character; the stored level counter and coins survive a reload; the page plays
// offline from the service worker's cache; a damaged stored file is moved aside with a message in the console and
// the game starts on a fresh store; a screen of another shape gets bars beside the 9:16 picture.
//
// As an installable app: a cold load gets the module and its data compressed (Content-Encoding,
// Vary, the compressed bytes on the wire) with no error or warning in the console; the manifest
// has the fields a phone installs from and its icons load; the sound stays off until the first
// touch and plays after it.
//
//   node --test tests/web/page_test.mjs        (BRIGHTFOLD_SITE: the built site folder)
// The screenshots and the page's console (console.log) are written beside the site
// (BRIGHTFOLD_SHOTS, default <site>/../shots), and kept there when a case fails.
// BRIGHTFOLD_PLAIN_SERVER=1 serves the folder with `python3 -m http.server` instead of
// tools/web/serve.py, as for a folder tools/publish wrote (the compression case is then skipped).
import assert from 'node:assert/strict';
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch } from '../../tools/web/browser.mjs';
import { decodePng } from '../../tools/web/png.mjs';
import { serve } from '../../tools/web/site.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.BRIGHTFOLD_SITE || join(root, 'build/web/app/web/site');
const shots = process.env.BRIGHTFOLD_SHOTS || join(site, '../shots');
const plain = process.env.BRIGHTFOLD_PLAIN_SERVER === '1';
const W = 540, H = 960;
let server, browser, page;
const consoleLines = [];
const consoleLog = [];  // every line of every page, for console.log beside the screenshots

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where the picture's kinds of pixels are: counts and centroids of the lit ground (green), the
// character (blue), the plots to buy (orange), the coins lying in piles (pale gold) in the world
// and the joystick (white, lower half).
function measure(png) {
  const kinds = { green: [0, 0, 0], blue: [0, 0, 0], orange: [0, 0, 0], coins: [0, 0, 0], white: [0, 0, 0] };
  const add = (k, x, y) => {
    kinds[k][0]++;
    kinds[k][1] += x;
    kinds[k][2] += y;
  };
  for (let y = 0; y < png.height; y++)
    for (let x = 0; x < png.width; x++) {
      const i = (y * png.width + x) * 4;
      const r = png.rgba[i] / 255, g = png.rgba[i + 1] / 255, b = png.rgba[i + 2] / 255;
      if (g > r + 0.1 && g > b + 0.1) add('green', x, y);
      if (b > 0.55 && b > r + 0.25 && b > g + 0.25) add('blue', x, y);  // not the paler sky
      // Below the counters' strip. The coins lying in a pile are a pale gold; the coin icons of
      // the counters and the price labels are a deeper one, counted with the plots' orange.
      if (y > png.height * 0.17 && r > 0.92 && g > 0.8 && g < 0.9 && b > 0.33 && b < 0.5) add('coins', x, y);
      else if (y > png.height * 0.17 && r > 0.8 && g > 0.5 && g < 0.8 && b < 0.4) add('orange', x, y);
      if (y > png.height * 0.5 && r > 0.8 && g > 0.8 && b > 0.8) add('white', x, y);
    }
  const out = {};
  for (const [k, [n, sx, sy]] of Object.entries(kinds)) out[k] = { n, x: n ? sx / n : NaN, y: n ? sy / n : NaN };
  return out;
}

async function shot(name) {
  const buffer = await page.screenshot({ type: 'png' });
  writeFileSync(join(shots, name), buffer);
  return measure(decodePng(Buffer.from(buffer)));
}

const stored = (key) =>
  page.evaluate((k) => Module.ccall('brightfold_stored_int', 'number', ['string', 'number'], [k, -1]), key);

// Waits until every flush of the persistent folder has finished.
const flushed = () =>
  page.waitForFunction(() => !Module.brightfoldFlush || !Module.brightfoldFlush.running, { timeout: 10000 });

async function open() {
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.brightfoldFirstFrame, { timeout: 60000 });
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await serve(site, { plain });
  browser = await launch({ width: W, height: H });
  page = await browser.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));
  keepConsole(page, 'main');
});

after(async () => {
  writeFileSync(join(shots, 'console.log'), consoleLog.join('\n') + '\n');
  await browser?.close();
  server?.stop();
});

function keepConsole(p, name) {
  p.on('console', (m) => consoleLog.push(`[${name}] ${m.type()}: ${m.text()}`));
  p.on('pageerror', (e) => consoleLog.push(`[${name}] page error: ${e.message}`));
}

// The level opens with the camera flying in from above the start; the picture settles after it.
const kIntro = 3000;

test('the first frames show the ground, the character and the joystick', async () => {
  await open();
  await sleep(kIntro);
  const m = await shot('first-frame.png');
  assert.ok(m.green.n > (W * H) / 3, `the ground fills most of the picture (${m.green.n} green pixels)`);
  assert.ok(m.blue.n > 500, `the character stands in view (${m.blue.n} blue pixels)`);
  assert.ok(m.white.n > 2000, `the joystick shows in the lower half (${m.white.n} white pixels)`);
  assert.ok(!consoleLines.some((l) => /page error|exception/i.test(l)), consoleLines.join('\n'));
  // The canvas is the 9:16 picture at the device pixel ratio.
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  assert.deepEqual(size, [W, H, W, H]);
});

// How much two pictures differ over the ground above the joystick (mean per channel, 0..255).
function groundChange(a, b) {
  let sum = 0, n = 0;
  for (let y = Math.round(H * 0.15); y < Math.round(H * 0.55); y += 2)
    for (let x = 0; x < W; x += 2) {
      const i = (y * W + x) * 4;
      for (let k = 0; k < 3; k++) sum += Math.abs(a.rgba[i + k] - b.rgba[i + k]);
      n += 3;
    }
  return sum / n;
}

test('a touch drag on the joystick walks the character over the ground', async () => {
  const picture = async (name) => {
    const buffer = await page.screenshot({ type: 'png' });
    writeFileSync(join(shots, name), buffer);
    return decodePng(Buffer.from(buffer));
  };
  const still = await picture('before-drag.png');
  await sleep(600);
  const idle = groundChange(still, await picture('idle.png'));
  const start = measure(still);
  const x = start.white.x, y = start.white.y;
  // The camera follows the character, so its walk shows as the ground moving past it.
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 10; i++) {
    await page.touchscreen.touchMove(x, y - i * 15);
    await sleep(16);
  }
  await sleep(600);
  const walked = groundChange(still, await picture('walking.png'));
  await page.touchscreen.touchEnd();
  assert.ok(idle < 2, `without a touch the picture stands still (${idle.toFixed(2)})`);
  assert.ok(walked > idle + 3, `the drag moved the view with the character (${walked.toFixed(2)} against ${idle.toFixed(2)} idle)`);
});

test('the coins the character picks up and the level counter survive a reload', async () => {
  // Steered towards the coin pile where it shows, until the game has stored the coins.
  let m = await shot('before-coins.png');
  assert.ok(m.coins.n > 300, `a coin pile is in view (${m.coins.n} pixels)`);
  const x = m.white.x, y = m.white.y;
  await page.touchscreen.touchStart(x, y);
  const deadline = Date.now() + 15000;
  while ((await stored('coins')) < 0 && Date.now() < deadline) {
    if (m.coins.n > 50 && m.blue.n > 100) {
      const dx = m.coins.x - m.blue.x, dy = m.coins.y - m.blue.y, d = Math.hypot(dx, dy) || 1;
      await page.touchscreen.touchMove(x + (dx / d) * 150, y + (dy / d) * 150);
    }
    await sleep(150);
    m = await shot('collecting.png');
  }
  await page.touchscreen.touchEnd();
  // Coins of a pile reach the character one after another: read them once they have stopped.
  let coins = await stored('coins');
  for (let still = 0, tries = 0; still < 5 && tries < 40; tries++) {
    await sleep(300);
    const now = await stored('coins');
    still = now === coins ? still + 1 : 0;
    coins = now;
  }
  const level = await stored('level');
  assert.ok(coins > 0, `the character picked up coins and the game stored them (${coins})`);
  await flushed();
  consoleLines.length = 0;
  await open();
  assert.equal(await stored('level'), level, consoleLines.join('\n'));
  assert.equal(await stored('coins'), coins, consoleLines.join('\n'));
});

test('the page plays offline from the service worker\'s cache', async () => {
  const coins = await stored('coins');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  try {
    await open();
    await sleep(kIntro);
    const m = await shot('offline.png');
    assert.ok(m.green.n > (W * H) / 3 && m.blue.n > 500, 'the game plays without the server');
    assert.equal(await stored('coins'), coins, 'with the progress kept');
  } finally {
    await page.setOfflineMode(false);
  }
});

test('a damaged stored file is moved aside with a message and the game starts afresh', async () => {
  await flushed();
  // Damage the stored file while no page of the game runs: on a page of the same origin that is
  // not the game, write over the IndexedDB entry the persistent folder keeps it in.
  await page.goto(server.url + 'icon.svg');
  await page.evaluate(
    () =>
      new Promise((resolveWrite, rejectWrite) => {
        const request = indexedDB.open('/persist');
        request.onerror = () => rejectWrite(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const tx = db.transaction(['FILE_DATA'], 'readwrite');
          const files = tx.objectStore('FILE_DATA');
          const junk = new TextEncoder().encode('this is not a preference store '.repeat(64));
          files.put({ timestamp: new Date(), mode: 0o100644, contents: junk }, '/persist/prefs.sqlite3');
          files.delete('/persist/prefs.sqlite3-wal');
          tx.oncomplete = () => resolveWrite();
          tx.onerror = () => rejectWrite(tx.error);
        };
      }),
  );
  consoleLines.length = 0;
  await open();
  const message = consoleLines.find((l) => l.includes('is unreadable'));
  assert.ok(message, 'a console message names the damaged store:\n' + consoleLines.join('\n'));
  assert.match(message, /\/persist\/prefs\.sqlite3/);
  assert.match(message, /moved it to "?\/persist\/prefs\.sqlite3\.corrupt-\d{8}-\d{6}/);
  const files = await page.evaluate(() => Module.FS.readdir('/persist'));
  assert.ok(files.some((f) => /^prefs\.sqlite3\.corrupt-/.test(f)), files.join(', '));
  assert.equal(await stored('level'), -1, 'the fresh store has won nothing');
  await sleep(kIntro);
  const m = await shot('after-damage.png');
  assert.ok(m.green.n > (W * H) / 3 && m.blue.n > 500, 'the game plays on the fresh store');
});

test('a screen of another shape shows the 9:16 picture between bars, at the device pixel ratio', async () => {
  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 2 });
  await open();
  const box = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height };
  });
  // The largest 9:16 box in 800 x 600 CSS pixels is 337 x 600 (floored), centred.
  assert.deepEqual(box, { width: 674, height: 1200, left: 231.5, top: 0, cssWidth: 337, cssHeight: 600 });
  await sleep(500);
  const png = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  const at = (x, y) => Array.from(png.rgba.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3));
  assert.deepEqual(at(20, 600), [0, 0, 0], 'a black bar on the left');
  assert.deepEqual(at(png.width - 20, 600), [0, 0, 0], 'and on the right');
  assert.notDeepEqual(at(png.width / 2, 600), [0, 0, 0], 'the picture between them');
});

// Touch targets on a phone 390 CSS px wide at pixel ratio 3: every button and switch of the
// screens (the game lists them with their full-size rectangles in drawing pixels) takes at least
// 44 x 44 CSS px.
test('every button and switch takes at least 44 x 44 CSS px on a 390 x 844 phone at pixel ratio 3', async () => {
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await open();
  const measured = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const list = JSON.parse(Module.ccall('brightfold_touch_targets', 'string', [], []));
    const toCss = r.width / c.width;
    return {
      cssWidth: r.width,
      drawingWidth: c.width,
      targets: list.map((t) => ({ path: t.path, width: t.width * toCss, height: t.height * toCss })),
    };
  });
  writeFileSync(join(shots, 'touch-targets.json'), JSON.stringify(measured, null, 1));
  writeFileSync(join(shots, 'phone.png'), await page.screenshot({ type: 'png' }));
  assert.equal(Math.round(measured.cssWidth), 390, 'the picture spans the phone\'s width');
  assert.ok(measured.drawingWidth >= 390 * 2 && measured.drawingWidth <= 390 * 3, `drawn at up to twice the CSS size (${measured.drawingWidth})`);
  assert.ok(measured.targets.length >= 20, `the screens' buttons and switches are listed (${measured.targets.length})`);
  for (const name of ['SettingsPopUp/Window/Close', 'SettingsPopUp/Window/Sound/Switch', 'SettingsPopUp/Window/Vibration/Switch'])
    assert.ok(measured.targets.some((t) => t.path.endsWith(name)), name);
  const small = measured.targets.filter((t) => t.width < 44 || t.height < 44);
  assert.deepEqual(
    small.map((t) => `${t.path}: ${t.width.toFixed(1)} x ${t.height.toFixed(1)}`),
    [],
    'smaller than 44 x 44 CSS px',
  );
});

// A phone held sideways: the game at its full height in the middle, the hint to turn the phone in
// the bar beside it, in the screen and clear of the picture.
test('a landscape phone shows the game at full height with a hint to turn it', async () => {
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true });
  await open();
  await sleep(1000);
  const geometry = await page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
    };
    const hint = document.getElementById('turn');
    return { canvas: box(document.getElementById('canvas')), hint: box(hint), shown: getComputedStyle(hint).display !== 'none', text: hint.textContent };
  });
  const buffer = await page.screenshot({ type: 'png' });
  writeFileSync(join(shots, 'landscape.png'), buffer);
  const { canvas, hint } = geometry;
  assert.equal(Math.round(canvas.height), 390, 'the game at the full height');
  assert.ok(Math.abs(canvas.left + canvas.width / 2 - 422) < 1, `centred (${canvas.left} .. ${canvas.right})`);
  assert.ok(geometry.shown, 'the hint shows');
  assert.match(geometry.text, /turn your phone/i);
  assert.ok(hint.left >= canvas.right - 0.5 && hint.right <= 844.5 && hint.top >= 0 && hint.bottom <= 390.5,
    `beside the picture, in the screen: ${JSON.stringify(geometry)}`);
  // Its words drawn in the bar: light pixels right of the picture (device pixels, ratio 3).
  const png = decodePng(Buffer.from(buffer));
  let light = 0;
  for (let y = 0; y < png.height; y++)
    for (let x = Math.ceil(canvas.right * 3) + 3; x < png.width; x++) {
      const i = (y * png.width + x) * 4;
      if (png.rgba[i] > 200 && png.rgba[i + 1] > 200 && png.rgba[i + 2] > 200) light++;
    }
  assert.ok(light > 500, `the hint's text in the bar (${light} light pixels)`);
  // Held upright again, the hint goes.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
});

// ---- the page as an app: compressed files, a clean console, the manifest, the sound's unlock ----

test('a cold load gets the module and its data compressed, with no console error or warning', async () => {
  const context = await browser.createBrowserContext();
  try {
    const fresh = await context.newPage();
    await fresh.setViewport({ width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    keepConsole(fresh, 'cold load');
    const messages = [];
    fresh.on('console', (m) => messages.push({ level: m.type(), text: m.text() }));
    fresh.on('pageerror', (e) => messages.push({ level: 'error', text: 'page error: ' + e.message }));
    const cdp = await fresh.createCDPSession();
    // Chromium's own messages (deprecations, interventions, failed loads) come through the Log domain.
    await cdp.send('Log.enable');
    cdp.on('Log.entryAdded', ({ entry }) => messages.push({ level: entry.level, text: `${entry.source}: ${entry.text}` }));
    await cdp.send('Network.enable');
    const responses = new Map();
    cdp.on('Network.responseReceived', ({ requestId, response }) => responses.set(requestId, { url: response.url, headers: response.headers }));
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      const r = responses.get(requestId);
      if (r) r.sent = encodedDataLength;
    });
    await fresh.goto(server.url, { waitUntil: 'load' });
    await fresh.waitForFunction(() => window.brightfoldFirstFrame, { timeout: 60000 });
    await sleep(2000);  // the service worker's install and the first seconds of play
    const bad = messages.filter((m) => /^(error|warn|warning)$/.test(m.level));
    assert.deepEqual(bad, [], 'no error or warning in the console:\n' + bad.map((m) => `${m.level}: ${m.text}`).join('\n'));
    if (plain) return;  // Python's server sends every file as it is
    const byName = (name) => [...responses.values()].find((r) => new URL(r.url).pathname.endsWith('/' + name));
    for (const name of ['brightfold.wasm', 'brightfold.data', 'brightfold.js']) {
      const r = byName(name);
      assert.ok(r, `the page loaded ${name}`);
      const header = (h) => r.headers[Object.keys(r.headers).find((k) => k.toLowerCase() === h)] || '';
      assert.equal(header('content-encoding'), 'br', `${name} came brotli-compressed`);
      assert.match(header('vary'), /accept-encoding/i, `${name} says it varies with Accept-Encoding`);
      if (name === 'brightfold.wasm') assert.equal(header('content-type'), 'application/wasm');
      const raw = statSync(join(site, name)).size, compressed = statSync(join(site, name + '.br')).size;
      // The bytes on the wire are the compressed file and the response's headers.
      assert.ok(r.sent >= compressed && r.sent < compressed + 2048,
        `${name}: ${r.sent} bytes sent for ${compressed} compressed (${raw} raw)`);
    }
  } finally {
    await context.close();
  }
});

test('the manifest has what a phone installs the game from, and its icons load', async () => {
  await page.goto(server.url + 'icon.svg');  // a page of the origin where the game does not run
  const found = await page.evaluate(async () => {
    const decoded = async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode().catch(() => Promise.reject(new Error(`${src} does not load as an image`)));
      return [image.naturalWidth, image.naturalHeight];
    };
    const response = await fetch('manifest.webmanifest');
    const manifest = await response.json();
    const icons = [];
    for (const icon of manifest.icons) {
      const [width, height] = await decoded(icon.src);
      icons.push({ ...icon, width, height });
    }
    const html = await fetch('./').then((r) => r.text());
    const doc = new DOMParser().parseFromString(html, 'text/html');
    const touch = doc.querySelector('link[rel="apple-touch-icon"]');
    let touchSize = null;
    if (touch) touchSize = await decoded(touch.getAttribute('href'));
    return { type: response.headers.get('content-type'), manifest, icons, touchSize,
             linked: doc.querySelector('link[rel="manifest"]')?.getAttribute('href') };
  });
  const m = found.manifest;
  assert.equal(found.linked, 'manifest.webmanifest');
  assert.match(found.type, /^application\/manifest\+json/);
  assert.equal(m.name, 'Brightfold');
  assert.equal(m.display, 'standalone');
  assert.equal(m.orientation, 'portrait');
  assert.equal(m.start_url, './');
  for (const key of ['theme_color', 'background_color']) assert.match(m[key] || '', /^#[0-9a-f]{6}$/i, key);
  const png = (size, purpose) =>
    found.icons.find((i) => i.type === 'image/png' && i.sizes === `${size}x${size}` && i.purpose.split(' ').includes(purpose));
  for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
    const icon = png(size, purpose);
    assert.ok(icon, `a ${size} × ${size} PNG icon for "${purpose}"`);
    assert.deepEqual([icon.width, icon.height], [size, size], `${icon.src} is ${size} × ${size}`);
  }
  assert.deepEqual(found.touchSize, [180, 180], 'the page links a 180 × 180 apple-touch-icon');
});

// Opens the game in `b`, reads its sound (without a user gesture), taps the sky, reads it again.
// `hideWorklet`: the page sees no audio worklets, as on a page that is not served securely.
async function soundAroundATap(b, hideWorklet) {
  const context = await b.createBrowserContext();
  try {
    const p = await context.newPage();
    await p.setViewport({ width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    keepConsole(p, hideWorklet ? 'sound without worklets' : 'sound');
    const warnings = [];
    p.on('console', (m) => /^(error|warn)/.test(m.type()) && warnings.push(`${m.type()}: ${m.text()}`));
    if (hideWorklet) {
      await p.evaluateOnNewDocument(() =>
        Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined }));
    }
    // Puppeteer's evaluate counts as a user gesture; these reads of the page must not.
    const cdp = await p.createCDPSession();
    const read = async (expression) => {
      const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false });
      if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
      return result.value;
    };
    const until = async (expression, ms) => {
      const deadline = Date.now() + ms;
      while (!(await read(expression))) {
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
        await sleep(100);
      }
    };
    const sound = () =>
      read(`(() => {
        const a = Module.brightfoldAudio;
        return { kind: a.kind, state: a.ctx ? a.ctx.state : 'none', time: a.ctx ? a.ctx.currentTime : 0,
                 rate: a.ctx ? a.ctx.sampleRate : 0, pulled: a.pulled, peak: a.peak, active: navigator.userActivation.hasBeenActive };
      })()`);
    await p.goto(server.url, { waitUntil: 'load' });
    await until('!!(window.brightfoldFirstFrame && Module.brightfoldAudio)', 60000);
    await sleep(1500);
    const before = await sound();
    // A tap in the sky, away from the joystick and the buttons.
    await p.touchscreen.tap(W / 2, H * 0.3);
    await until("!!Module.brightfoldAudio.ctx && Module.brightfoldAudio.ctx.state === 'running' && Module.brightfoldAudio.kind !== 'none'", 5000);
    await sleep(1500);
    return { before, after: await sound(), warnings };
  } finally {
    await context.close();
  }
}

test('the sound stays off until the first touch, then plays (on a script processor where there are no worklets)', async () => {
  // Chromium's policy for phones: sound starts only once the page has had a user activation.
  // (Its "user-gesture-required" policy holds sound back only in cross-origin frames.)
  const muted = await launch({ width: W, height: H, args: ['--autoplay-policy=document-user-activation-required'] });
  try {
    for (const hideWorklet of [false, true]) {
      const { before, after, warnings } = await soundAroundATap(muted, hideWorklet);
      const kind = hideWorklet ? 'script-processor' : 'worklet';
      assert.equal(before.active, false, 'the page has had no user activation yet');
      // No context yet: nothing can play, and Chromium has nothing to warn about.
      assert.deepEqual([before.state, before.kind, before.pulled], ['none', 'none', 0], 'no sound before the touch');
      assert.equal(after.kind, kind, `the sound runs on a ${kind} node`);
      assert.ok(after.time > 0.5, `the audio clock runs after the touch (${after.time.toFixed(2)} s)`);
      assert.ok(after.pulled - before.pulled > 0.5 * after.rate * after.time,
        `${kind}: the mixer fed the output (${before.pulled} → ${after.pulled} frames in ${after.time.toFixed(2)} s)`);
      assert.ok(after.peak > 0.01, `${kind}: something is heard (loudest sample ${after.peak.toFixed(3)})`);
      // Chromium calls the script processor deprecated, rightly: only the worklet's page is quiet.
      if (!hideWorklet) assert.deepEqual(warnings, [], 'no warning about the sound in the console');
    }
  } finally {
    await muted.close();
  }
});
