// What the page tests share: finding Debian's Chromium, the phone they pretend to be, and a
// player's hands on the page (waiting for trace events, tapping controls by name, winning level 1).

import { execFileSync } from 'node:child_process';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (set CHROMIUM)');
}

// Chromium without its own network chatter, so a test sees only the page's requests.
export const launchOptions = () => ({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

// A phone: portrait, a dense screen, touch.
export const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// The game's trace (Module.zqTrace, one JSON line per event) and its controls' rectangles
// (Module.zqControlRect) as a test reads and taps them.
export function player(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Waits for a trace event with these fields, among the events after `since`.
  const traced = async (since, fields, timeout = 60000) => {
    await page.waitForFunction(([from, want]) => (Module.zqTrace || []).slice(from).some((line) => {
      const e = JSON.parse(line);
      return Object.entries(want).every(([k, v]) => e[k] === v);
    }), [since, fields], { timeout, polling: 50 });
  };
  const mark = () => page.evaluate(() => (Module.zqTrace || []).length);
  const tap = async (control) => {
    await page.waitForFunction((n) => Module.zqControlRect && Module.zqControlRect(n), control, { timeout: 20000 });
    const r = await page.evaluate((n) => Module.zqControlRect(n), control);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  };
  // Taps "tap to start" and level 1's right options, and waits for the win popup; `onOptions(s)`
  // runs once each situation's cards have come up.
  const winLevel1 = async (onOptions = async () => {}) => {
    let at = await mark();
    await tap('TapToStart');
    const right = [1, 1, 2];  // level 1's right options, situation by situation
    for (let s = 1; s <= 3; ++s) {
      await traced(at, { event: 'options.shown', level: 1, situation: s });
      await page.waitForTimeout(600);  // the cards have come up
      await onOptions(s);
      at = await mark();
      await tap(`Option${right[s - 1]}`);
      await traced(at, { event: 'result', option: right[s - 1], correct: true });
    }
    await traced(at, { event: 'popup', name: 'win', shown: true }, 90000);
    await page.waitForTimeout(800);
  };
  return { errors, traced, mark, tap, winLevel1 };
}
