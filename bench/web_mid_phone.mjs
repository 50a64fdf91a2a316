// First visits of the browser build on an emulated mid phone (10 Mbit/s,
// 70 ms each way, the CPU four times slower, a fresh profile each time):
// when each start-up step was reached (the page's rrTimes), and the spread
// of the first frame and of the menu after it over several visits. The
// machine's load is printed with them (CPU throttling is relative).
//
//   node bench/web_mid_phone.mjs BUILD_WEB_DIR [VISITS] [--trace FILE]
// (--trace: a performance trace of the first visit, up to the menu)
// (needs puppeteer-core on NODE_PATH, as scripts/test sets it up:
//  . scripts/web-deps.sh && rr_web_test_tools)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const traceAt = args.indexOf('--trace');
const traceFile = traceAt >= 0 ? args.splice(traceAt, 2)[1] : '';
const [site, visitsArg] = args;
if (!site) {
  console.error('usage: node bench/web_mid_phone.mjs BUILD_WEB_DIR [VISITS] [--trace FILE]');
  process.exit(2);
}
const visits = Number(visitsArg || 5);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    s.on('error', reject);
  });
}

const port = await freePort();
const server = spawn('python3', [path.join(root, 'scripts/web-serve.py'), site, String(port)], { stdio: 'ignore' });
for (let i = 0; i < 100; ++i) {
  const up = await new Promise((r) => {
    const c = net.connect(port, '127.0.0.1', () => { c.end(); r(true); });
    c.on('error', () => r(false));
  });
  if (up) break;
  await sleep(100);
}

const firsts = [], menus = [];
try {
  for (let v = 0; v < visits; ++v) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-bench-chromium-'));
    const browser = await puppeteer.launch({
      executablePath: process.env.RR_CHROMIUM || '/usr/bin/chromium',
      headless: 'new',
      userDataDir: profile,
      args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
             '--no-first-run', '--no-default-browser-check', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    try {
      const page = (await browser.pages())[0] || await browser.newPage();
      await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
      if (process.env.RR_BENCH_CONSOLE) page.on('console', (m) => console.log(`  console: ${m.text()}`));
      const cdp = await page.target().createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 70, downloadThroughput: Number(process.env.RR_BENCH_MBIT || 10) * 1e6 / 8, uploadThroughput: 5e6 / 8 });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      const load = os.loadavg()[0];
      if (traceFile && v === 0) await page.tracing.start({
        path: traceFile, screenshots: false,
        categories: ['devtools.timeline', 'v8', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed', 'blink.user_timing',
                     ...(process.env.RR_BENCH_PROFILE ? ['disabled-by-default-v8.cpu_profiler'] : [])] });
      await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame, { timeout: 60000, polling: 50 });
      await page.waitForFunction(() => window.rrTimes['drawn 2.MainMenuScene'], { timeout: 60000, polling: 200 });
      if (traceFile && v === 0) await page.tracing.stop();
      const t = await page.evaluate(() => window.rrTimes);
      const steps = Object.entries(t).filter(([, ms]) => typeof ms === 'number').sort((a, b) => a[1] - b[1]);
      console.log(`visit ${v + 1} (load ${load.toFixed(1)}): ` + steps.map(([k, ms]) => `${k} ${ms.toFixed(0)}`).join(', '));
      if (process.env.RR_BENCH_RESOURCES) {
        const res = await page.evaluate(() => performance.getEntriesByType('resource').map((r) =>
          [r.name.replace(/^.*\//, ''), r.startTime, r.responseStart, r.responseEnd, r.transferSize]));
        for (const [n, s, rs, e, b] of res) console.log(`  ${n} ${s.toFixed(0)}-${e.toFixed(0)} (first byte ${rs.toFixed(0)}) ${(b / 1024).toFixed(0)} KiB`);
      }
      firsts.push(t.firstFrame);
      menus.push(t['drawn 2.MainMenuScene'] - t.firstFrame);
    } finally {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  server.kill();
}
const spread = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return `${s[0].toFixed(0)} to ${s[s.length - 1].toFixed(0)} ms, median ${s[Math.floor(s.length / 2)].toFixed(0)}`;
};
console.log(`mid phone over ${visits} visits: first frame ${spread(firsts)}; menu drawn after the first frame ${spread(menus)}`);
