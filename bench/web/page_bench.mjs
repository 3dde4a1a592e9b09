// The browser side of the web benchmark (bench/web/run): the page in headless Chromium
// (SwiftShader WebGL, 540 x 960 at ratio 1) on a fresh profile each load. Prints one JSON line:
// the time from navigation to the first frame on the screen (median of the loads), and over 600
// frames of the idle first level the work of each animation-frame callback (the engine's step
// with the renderer's submission, timed around the page's callback) and the interval between
// frames, as median and 99th percentile.
//   node bench/web/page_bench.mjs SITE_DIR [LOADS] [FRAMES]
import { launch } from '../../tools/web/browser.mjs';
import { serve } from '../../tools/web/site.mjs';

const [site, loads = '3', frames = '600'] = process.argv.slice(2);
if (!site) {
  console.error('usage: page_bench.mjs SITE_DIR [LOADS] [FRAMES]');
  process.exit(2);
}
const percentile = (values, p) => {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.round(p * (v.length - 1)))];
};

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

const server = await serve(site);
const browser = await launch({ width: 540, height: 960 });
try {
  const firstFrame = [];
  let work = [], intervals = [];
  for (let i = 0; i < Number(loads); i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(instrument);
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.brightfoldFirstFrame, { timeout: 60000 });
    firstFrame.push(await page.evaluate(() => window.brightfoldFirstFrame));
    if (i === 0) {
      const wanted = 60 + Number(frames);  // the first second is the warm-up
      await page.waitForFunction((n) => window.brightfoldFrames.work.length >= n, { timeout: 120000, polling: 200 }, wanted);
      const f = await page.evaluate(() => window.brightfoldFrames);
      work = f.work.slice(60, wanted);
      const at = f.at.slice(60, wanted);
      intervals = at.slice(1).map((t, k) => t - at[k]);
    }
    await context.close();
  }
  const r = (x) => Math.round(x * 1000) / 1000;
  console.log(JSON.stringify({
    loads: firstFrame.length,
    first_frame_median_ms: r(percentile(firstFrame, 0.5)),
    first_frame_all_ms: firstFrame.map(r),
    frames: work.length,
    work_median_ms: r(percentile(work, 0.5)),
    work_p99_ms: r(percentile(work, 0.99)),
    interval_median_ms: r(percentile(intervals, 0.5)),
    interval_p99_ms: r(percentile(intervals, 0.99)),
  }));
} finally {
  await browser.close();
  server.stop();
}
