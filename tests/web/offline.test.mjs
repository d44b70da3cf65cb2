// The browser build as an installed phone app: served by tools/serve-web (compressed files, their
// content types and cache headers), the page is installable by Chromium's own criteria (manifest,
// icons, offline worker), and after one load with the network the page loads and plays level 1
// with the network off, and keeps the win across a reload still offline; the back key pauses.
//
//   node offline.test.mjs [PAGE_DIR]     (default ../../build/web/page; CHROMIUM names the browser)
// Screenshots land in PAGE_DIR/../screens.

import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchOptions, phone, player } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build/web/page'));
const shots = path.join(pageDir, '..', 'screens');
fs.mkdirSync(shots, { recursive: true });

const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});

// The page's files as tools/serve-web serves them (it serves build/web/page of the tree it is in).
const port = await freePort();
const server = spawn(path.join(root, 'tools/serve-web'), [], { env: { ...process.env, HOST: '127.0.0.1', PORT: String(port) }, stdio: ['ignore', 'pipe', 'pipe'] });
const base = `http://127.0.0.1:${port}/`;
const head = (file, gzip) => new Promise((resolve, reject) => {
  const req = http.get(base + file, { headers: gzip ? { 'accept-encoding': 'gzip' } : {} }, (res) => {
    let bytes = 0;
    res.on('data', (d) => { bytes += d.length; });
    res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, bytes }));
  });
  req.on('error', reject);
});
for (let i = 0; ; ++i) {
  try { await head('index.html'); break; } catch (e) { if (i > 100) throw e; await new Promise((r) => setTimeout(r, 100)); }
}

const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

// The server: every file with its type, compressed for a browser that takes gzip, revalidated.
const types = { 'index.html': 'text/html', 'zavo.js': 'text/javascript', 'zavo.wasm': 'application/wasm',
                'zavo.data': 'application/octet-stream', 'manifest.webmanifest': 'application/manifest+json',
                'sw.js': 'text/javascript', 'icons/icon-512.png': 'image/png' };
let plain = 0, compressed = 0;
for (const [file, type] of Object.entries(types)) {
  const raw = await head(file, false), gz = await head(file, true);
  check(raw.status === 200 && gz.status === 200, `${file}: status ${raw.status}/${gz.status}`);
  check((gz.headers['content-type'] || '').startsWith(type), `${file}: content type ${gz.headers['content-type']}`);
  check(Boolean(gz.headers['cache-control']), `${file}: no cache-control`);
  check(gz.headers['content-encoding'] === 'gzip', `${file}: not served compressed`);
  plain += raw.bytes; compressed += gz.bytes;
}
console.log(`served: ${(plain / 1e6).toFixed(2)} MB plain, ${(compressed / 1e6).toFixed(2)} MB to a browser that takes gzip`);

// A profile of its own on disk: Chromium installs nothing from an incognito window.
const profile = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR || '/tmp'), 'zavo-offline-'));
const context = await chromium.launchPersistentContext(profile, { ...launchOptions(), ...phone });
try {
  const page = await context.newPage();
  const { errors, traced, mark, tap, winLevel1 } = player(page);

  // Online, once: the worker installs and keeps the page's files.
  await page.goto(base + 'index.html');
  await traced(0, { event: 'level.built', level: 1 });
  const cache = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 50));
    const names = await caches.keys();
    const kept = names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { scope: reg.scope, controlled: Boolean(navigator.serviceWorker.controller), names, kept };
  });
  console.log(`offline worker: scope ${cache.scope}, cache ${cache.names.join(', ')}, ${cache.kept.length} files kept`);
  check(cache.controlled, 'the worker does not control the page');
  check(cache.names.length === 1 && /^zavo-\d+\.\d+\.\d+-[0-9a-f]{12}$/.test(cache.names[0]), `cache names ${cache.names}`);
  for (const f of ['/index.html', '/zavo.js', '/zavo.wasm', '/zavo.data'])
    check(cache.kept.includes(f), `${f} is not kept for offline play`);

  // Installable by Chromium's own criteria.
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, 'manifest errors: ' + JSON.stringify(manifest.errors));
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'not installable: ' + JSON.stringify(installabilityErrors));
  console.log(`installable: manifest ${manifest.url}, ${installabilityErrors.length} installability errors`);

  // The network off: the page loads from the worker's cache and level 1 plays to its win.
  await context.setOffline(true);
  await page.reload();
  await traced(0, { event: 'level.built', level: 1 });
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(shots, 'offline-1-start.png') });
  await winLevel1();
  await page.screenshot({ path: path.join(shots, 'offline-2-win.png') });

  // Still offline: a reload goes on at level 2, the win kept.
  await page.reload();
  await traced(0, { event: 'level.built', level: 2 });
  // The pause menu and the settings on the phone.
  await page.waitForTimeout(800);
  let at = await mark();
  await tap('TapToStart');
  await page.waitForTimeout(1500);
  // The phone's back key pauses, and steps back out of the pause, without leaving the page.
  await page.evaluate(() => history.back());
  await traced(at, { event: 'paused', paused: true });
  at = await mark();
  await page.evaluate(() => history.back());
  await traced(at, { event: 'paused', paused: false });
  check(page.url().endsWith('/index.html'), 'the back key left the page: ' + page.url());
  at = await mark();
  await tap('PauseButton');
  await traced(at, { event: 'popup', name: 'pause', shown: true });
  await page.waitForTimeout(600);
  await page.screenshot({ path: path.join(shots, 'offline-3-pause.png') });
  await tap('PauseSettings');
  await traced(at, { event: 'popup', name: 'settings', shown: true });
  await page.waitForTimeout(600);
  await page.screenshot({ path: path.join(shots, 'offline-4-settings.png') });
  await context.setOffline(false);
  if (errors.length) failures.push('page errors: ' + errors.join('; '));
  if (!failures.length) console.log('offline test: installable, level 1 loaded and won with the network off, the win kept');
} catch (e) {
  failures.push(e.message);
} finally {
  await context.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
for (const f of failures) console.error('offline test failed: ' + f);
process.exit(failures.length ? 1 : 0);
