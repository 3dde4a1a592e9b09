// The browser side of the web benchmark (bench/web/run): the page in headless Chromium (SwiftShader
// WebGL), every load on a fresh profile. Prints one JSON line:
//   - cold: the bytes sent for a cold load (what the network carried, compressed as the server
//     sent it, headers included) beside the files' raw sizes, per file and in all;
//   - first_frame_*: the time from navigation to the first frame on the screen (median of LOADS
//     loads at 540 x 960, ratio 1);
//   - runs: for each screen below (the drawing buffer capped at ratio 2 as the page has it, and
//     once uncapped for comparison), over FRAMES frames after a second's warm-up, the work of each
//     animation-frame callback (the engine's step with the renderer's submission) and the interval
//     between frames, median and 99th percentile, with the drawing buffer's size;
//     "walking" holds a touch on the joystick, turned slowly round so the character keeps walking;
//     "throttle" slows the page's CPU that many times through the DevTools protocol (a mid-range
//     phone is about 4 times slower than this machine's core).
//   node bench/web/page_bench.mjs SITE_DIR [LOADS] [FRAMES]
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { decodePng } from '../../tools/web/png.mjs';
import { launch } from '../../tools/web/browser.mjs';
import { serve } from '../../tools/web/site.mjs';

const [site, loads = '3', frames = '600'] = process.argv.slice(2);
if (!site) {
  console.error('usage: page_bench.mjs SITE_DIR [LOADS] [FRAMES]');
  process.exit(2);
}
const RUNS = [
  { name: 'desktop', width: 540, height: 960, ratio: 1, throttle: 1, walking: false },
  { name: 'ratio3', width: 540, height: 960, ratio: 3, throttle: 1, walking: false },
  { name: 'ratio3_uncapped', width: 540, height: 960, ratio: 3, throttle: 1, walking: false, query: '?maxPixelRatio=3' },
  { name: 'phone_idle', width: 390, height: 844, ratio: 3, throttle: 4, walking: false },
  { name: 'phone_walking', width: 390, height: 844, ratio: 3, throttle: 4, walking: true },
];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const percentile = (values, p) => {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.round(p * (v.length - 1)))];
};
const r3 = (x) => Math.round(x * 1000) / 1000;

// Times every animation-frame callback of the page from before its first script runs.
function instrument() {
  const work = [], at = [];
  window.brightfoldFrames = { work, at };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((time) => {
      const t0 = performance.now();
      callback(time);
      work.push(performance.now() - t0);
      at.push(t0);
    });
}

// The joystick's centre in CSS pixels: the white pixels of the lower half of a screenshot.
async function joystick(page, ratio) {
  const png = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  let n = 0, sx = 0, sy = 0;
  for (let y = Math.floor(png.height / 2); y < png.height; y += 2)
    for (let x = 0; x < png.width; x += 2) {
      const i = (y * png.width + x) * 4;
      if (png.rgba[i] > 204 && png.rgba[i + 1] > 204 && png.rgba[i + 2] > 204) (n++, (sx += x), (sy += y));
    }
  if (n === 0) throw new Error('no joystick in the picture to walk with');
  return { x: sx / n / ratio, y: sy / n / ratio };
}

const server = await serve(site);
const browser = await launch({ width: 540, height: 960 });
const newPage = async (width, height, ratio) => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
  await page.evaluateOnNewDocument(instrument);
  return { context, page };
};
const open = async (page, query = '') => {
  await page.goto(server.url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.brightfoldFirstFrame, { timeout: 120000 });
};
try {
  // Cold loads: the bytes on the wire, and the time to the first frame.
  const firstFrame = [];
  let cold = null;
  for (let i = 0; i < Number(loads); i++) {
    const { context, page } = await newPage(540, 960, 1);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const files = new Map();
    cdp.on('Network.responseReceived', ({ requestId, response }) => files.set(requestId, { url: response.url }));
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      if (files.has(requestId)) files.get(requestId).sent = encodedDataLength;
    });
    await open(page);
    firstFrame.push(await page.evaluate(() => window.brightfoldFirstFrame));
    if (i === 0) {
      await sleep(1000);  // anything the page fetches after its first frame
      cold = { files: {}, sent: 0, raw: 0 };
      for (const f of files.values()) {
        const name = new URL(f.url).pathname.split('/').pop() || 'index.html';
        const entry = (cold.files[name] ??= { sent: 0, raw: existsSync(join(site, name)) ? statSync(join(site, name)).size : 0 });
        entry.sent += f.sent ?? 0;
      }
      for (const e of Object.values(cold.files)) {
        cold.sent += e.sent;
        cold.raw += e.raw;
      }
    }
    await context.close();
  }

  const runs = {};
  for (const run of RUNS) {
    const { context, page } = await newPage(run.width, run.height, run.ratio);
    const cdp = await page.createCDPSession();
    await open(page, run.query);
    await sleep(3000);  // the camera's fly-in at the level's start
    let stop = false, walker = null;
    if (run.walking) {
      const c = await joystick(page, run.ratio);
      await page.touchscreen.touchStart(c.x, c.y);
      walker = (async () => {
        for (let k = 0; !stop; k++) {
          const a = k * 0.15;
          await page.touchscreen.touchMove(c.x + 60 * Math.sin(a), c.y - 60 * Math.cos(a));
          await sleep(250);
        }
      })();
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: run.throttle });
    const from = await page.evaluate(() => window.brightfoldFrames.work.length);
    const wanted = from + 60 + Number(frames);  // the first 60 are the warm-up
    await page.waitForFunction((n) => window.brightfoldFrames.work.length >= n, { timeout: 600000, polling: 500 }, wanted);
    const f = await page.evaluate(() => window.brightfoldFrames);
    stop = true;
    await walker;
    const buffer = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const work = f.work.slice(from + 60, wanted);
    const at = f.at.slice(from + 60, wanted);
    const intervals = at.slice(1).map((t, k) => t - at[k]);
    runs[run.name] = {
      ...run, buffer, frames: work.length,
      work_median_ms: r3(percentile(work, 0.5)), work_p99_ms: r3(percentile(work, 0.99)),
      interval_median_ms: r3(percentile(intervals, 0.5)), interval_p99_ms: r3(percentile(intervals, 0.99)),
    };
    await context.close();
  }
  const d = runs.desktop;
  console.log(JSON.stringify({
    cold,
    loads: firstFrame.length,
    first_frame_median_ms: r3(percentile(firstFrame, 0.5)),
    first_frame_all_ms: firstFrame.map(r3),
    frames: d.frames,
    work_median_ms: d.work_median_ms, work_p99_ms: d.work_p99_ms,
    interval_median_ms: d.interval_median_ms, interval_p99_ms: d.interval_p99_ms,
    runs,
  }));
} finally {
  await browser.close();
  server.stop();
}
