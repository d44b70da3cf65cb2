// The authoring tools' pages opened in Debian's headless Chromium: the timeline of level 2's
// right path and the story map of every level, each checked for its lanes, marks and cards as a
// level author reads them, with no request leaving the page. Screenshots go to SHOTS.
//
//   node pages.test.mjs TIMELINE.html STORYMAP.html SHOTS [HOSTILE.html]
// HOSTILE is the timeline of a crafted trace with markup in every field: hovering every event of
// it must show the markup as text and run nothing.
// playwright-core comes from tests/web (npm ci there); without it, or without Chromium, the test
// says so and ends with status 77 (skipped).

import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [timelineFile, mapFile, shots, hostileFile] = process.argv.slice(2).map((p) => (p ? path.resolve(p) : ''));
const SKIP = 77;

let chromium;
try {
  ({ chromium } = createRequire(path.join(here, '../web/package.json'))('playwright-core'));
} catch {
  console.log('pages: playwright-core is not installed (cd tests/web && npm ci): skipped');
  process.exit(SKIP);
}
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  return null;
}
const executablePath = findChromium();
if (!executablePath) {
  console.log('pages: no Chromium on PATH (set CHROMIUM): skipped');
  process.exit(SKIP);
}

const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };
fs.mkdirSync(shots, { recursive: true });

const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const outside = [];
  // The pages are whole files: anything else they asked for would be a fault.
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:')) return route.continue();
    outside.push(url);
    return route.abort();
  });
  const open = async (file) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(pathToFileURL(file).href);
    return { page, errors };
  };

  // ---- the timeline of level 2's right path ----
  {
    const { page, errors } = await open(timelineFile);
    await page.waitForSelector('#chart g.lane');
    const labels = await page.$$eval('.lane-label', (ls) => ls.map((l) => l.firstChild.textContent));
    for (const lane of ['Interface', 'Zavo', 'Rose', 'Camera', 'Adverts'])
      check(labels.includes(lane), `timeline: no ${lane} lane (lanes: ${labels.join(', ')})`);
    check(labels[0] === 'Interface', 'timeline: the interface lane is not first');
    const situations = await page.$$eval('.situation', (ss) => ss.map((s) => `${s.dataset.level}.${s.dataset.situation}:${s.getAttribute('class')}`));
    check(JSON.stringify(situations) === JSON.stringify(['2.1:situation right', '2.2:situation right', '2.3:situation right']),
          `timeline: situations marked ${JSON.stringify(situations)}`);
    const levels = await page.$$eval('.level-mark text', (ts) => ts.map((t) => t.textContent));
    check(levels.includes('Level 2'), `timeline: level marks ${JSON.stringify(levels)}`);
    const captions = await page.$$eval('.card', (cs) => cs.map((c) => [...c.querySelectorAll('.caption')].map((t) => t.textContent).join(' ')));
    check(captions.length === 6 && captions.includes('Throw the lasso') && captions.includes('Go in'),
          `timeline: option cards ${JSON.stringify(captions)}`);
    const walks = await page.$$eval('[data-lane="actor:Zavo"] .walk text', (ts) => ts.map((t) => t.textContent));
    check(walks.length > 0, 'timeline: no walk of the hero drawn with its name');
    const states = await page.$$eval('[data-lane="actor:Zavo"] .state', (ss) => ss.length);
    check(states > 0, 'timeline: no animator state of the hero');
    const results = await page.$$eval('.result.right', (rs) => rs.length);
    check(results === 3, `timeline: ${results} right results drawn`);
    const wins = await page.$$eval('.popup.win', (ps) => ps.length);
    check(wins === 1, `timeline: ${wins} win popups`);

    // Hovering an event shows its fields.
    const trigger = page.locator('[data-lane="actor:Zavo"] .trigger').first();
    await trigger.scrollIntoViewIfNeeded();
    await trigger.hover();
    const tip = await page.$eval('#tip', (t) => (t.hidden ? '' : t.textContent));
    check(tip.startsWith('trigger') && tip.includes('object') && tip.includes('Zavo'), `timeline: hovering a trigger shows "${tip}"`);
    await page.mouse.move(5, 5);
    await page.locator('#zoom-fit').click();
    await page.screenshot({ path: path.join(shots, 'timeline.png'), fullPage: true });
    check(errors.length === 0, `timeline: page errors ${errors.join('; ')}`);
  }

  // ---- the story map ----
  if (mapFile) {
    const { page, errors } = await open(mapFile);
    await page.waitForSelector('svg .level');
    const levels = await page.$$eval('svg .level', (ls) => ls.map((l) => +l.dataset.level));
    const wanted = fs.readdirSync(path.join(here, '../../assets/Levels')).map((f) => /^Level_(\d+)\.json$/.exec(f))
      .filter(Boolean).map((m) => +m[1]).sort((a, b) => a - b);
    check(JSON.stringify(levels) === JSON.stringify(wanted), `story map: levels ${levels} (assets have ${wanted})`);
    for (const level of levels) {
      const sits = await page.$$eval(`svg .level[data-level="${level}"] .situation`, (ss) => ss.map((s) => ({
        rights: s.querySelectorAll('.option.right').length,
        options: s.querySelectorAll('.option').length,
        outcomes: [...s.querySelectorAll('.option')].map((o) => o.dataset.outcome),
      })));
      check(sits.length === 3, `story map: level ${level} has ${sits.length} situations`);
      sits.forEach((s, k) => {
        check(s.rights >= 1, `story map: level ${level} situation ${k + 1} has no right option`);
        check(s.options >= 2 && s.outcomes.every((o) => ['pass', 'rescue', 'lose', 'restart'].includes(o)),
              `story map: level ${level} situation ${k + 1} outcomes ${s.outcomes}`);
      });
      const length = await page.$eval(`svg .level[data-level="${level}"]`, (l) => l.dataset.rightPathSeconds);
      check(+length > 5, `story map: level ${level} lasts ${length} s on its right path`);
    }
    const l1 = await page.$$eval('svg .level[data-level="1"] .option', (os) => os.map((o) => `${o.dataset.caption}:${o.dataset.outcome}`));
    // Found out by playing: no rescue in the first situation, one in the second.
    for (const want of ['Free the dog:pass', 'Tease the dog:lose', 'Walk on with the dog:rescue'])
      check(l1.includes(want), `story map: level 1 options ${l1}`);
    const l7 = await page.$$eval('svg .level[data-level="7"] .option', (os) => os.map((o) => o.dataset.outcome));
    check(l7.includes('restart'), `story map: level 7 outcomes ${l7}`);
    await page.screenshot({ path: path.join(shots, 'story-map.png'), fullPage: true });
    check(errors.length === 0, `story map: page errors ${errors.join('; ')}`);
  }
  // ---- a crafted trace: its text stays text ----
  if (hostileFile) {
    const { page, errors } = await open(hostileFile);
    await page.waitForSelector('#chart g.lane');
    const items = await page.$$('#chart [data-i]');
    for (const item of items) {
      await item.scrollIntoViewIfNeeded();
      await item.hover({ force: true });
    }
    const ran = await page.evaluate(() => window.pwned || 0);
    const images = await page.$$eval('img', (is) => is.length);
    check(items.length > 10, `hostile timeline: only ${items.length} events drawn`);
    check(ran === 0 && images === 0, `hostile timeline: markup of the trace ran (${ran}) or made pictures (${images})`);
    const shown = await page.$eval('#chart', (c) => c.textContent);
    check(shown.includes('<img src=x'), 'hostile timeline: the markup is not shown as text');
    check(errors.length === 0, `hostile timeline: page errors ${errors.join('; ')}`);
  }
  check(outside.length === 0, `the pages asked for ${outside.join(', ')}`);
} finally {
  await browser.close();
}
if (failures.length) {
  console.error('pages: ' + failures.join('\n  '));
  process.exit(1);
}
console.log(`pages: the timeline${mapFile ? ' and the story map' : ''} read as they should; screenshots in ${shots}`);
