// The browser build played as a player would: Debian's Chromium opens the page, a finger taps
// "tap to start" and the right options of level 1 on the canvas, the win popup comes, and after a
// reload the game goes on at level 2 because the win was kept.
//
//   node play.test.mjs [PAGE_DIR]     (default ../../build/web/page; CHROMIUM names the browser)
// Screenshots land in PAGE_DIR/../screens.

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchOptions, phone, player } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(process.argv[2] || path.join(here, '../../build/web/page'));
const shots = path.join(pageDir, '..', 'screens');
fs.mkdirSync(shots, { recursive: true });

// The page's files, from one folder on 127.0.0.1.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(pageDir, path.normalize(name));
  if (!file.startsWith(pageDir + path.sep)) { res.writeHead(403); res.end(); return; }
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const browser = await chromium.launch(launchOptions());
let failed = false;
try {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const { errors, traced, winLevel1 } = player(page);

  const started = Date.now();
  await page.goto(url);
  await traced(0, { event: 'level.built', level: 1 });
  await page.waitForFunction(() => Module.zqControlRect && Module.zqControlRect('TapToStart'), null, { timeout: 20000 });
  console.log(`tap to start after ${Date.now() - started} ms`);
  await page.screenshot({ path: path.join(shots, '1-start.png') });

  await winLevel1(async (s) => {
    if (s === 1) await page.screenshot({ path: path.join(shots, '2-options.png') });
  });
  await page.screenshot({ path: path.join(shots, '3-win.png') });

  // Frames per second while the win popup plays.
  const fps = await page.evaluate(() => new Promise((resolve) => {
    let n = 0; const t0 = performance.now();
    const tick = () => { if (++n < 120) requestAnimationFrame(tick); else resolve(1000 * n / (performance.now() - t0)); };
    requestAnimationFrame(tick);
  }));
  console.log(`frames per second: ${fps.toFixed(1)}`);

  // Gone and back: the win was kept, so level 2 waits for its tap.
  await page.reload();
  await traced(0, { event: 'level.built', level: 2 });
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(shots, '4-after-reload.png') });
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  console.log('browser test: level 1 won by taps on the canvas, progress kept across a reload');
} catch (e) {
  failed = true;
  console.error('browser test failed:', e.message);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
