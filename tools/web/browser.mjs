// Starts Debian's Chromium (or the one BRIGHTFOLD_CHROMIUM names, else the first chromium on
// PATH) headless for the web build's test and benchmark, driven over the DevTools protocol by
// puppeteer-core. Never a downloaded browser.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.BRIGHTFOLD_CHROMIUM) return process.env.BRIGHTFOLD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // next name
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (tools/install-web-deps) or set BRIGHTFOLD_CHROMIUM');
}

// A fresh browser with a profile of its own, removed on close(). Software WebGL (SwiftShader) so
// the pictures do not depend on the machine's GPU. `args`: more Chromium switches (an autoplay
// policy, say).
export async function launch({ width = 540, height = 960, args: extra = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'brightfold-chromium-'));
  const args = [
    `--user-data-dir=${profile}`,
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-quic',
    '--disable-dev-shm-usage',  // containers' /dev/shm is often too small for the renderer
    `--window-size=${width},${height}`,
    ...extra,
  ];
  // Chromium's sandbox cannot start as root; for any other user it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    defaultViewport: { width, height, deviceScaleFactor: 1 },
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}
