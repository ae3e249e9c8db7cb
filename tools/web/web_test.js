// The browser build in Debian's headless chromium with touch: the menu comes up, the welcome is
// dismissed, the balloon game opens, one right answer is taken, and the preferences outlive a reload.
// Usage: node web_test.js URL OUTDIR  (playwright-core on NODE_PATH)
'use strict';
const { chromium } = require('playwright-core');
const { execSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const os = require('os');

const [url, outDir] = process.argv.slice(2);
const kDesign = { w: 1920, h: 1080 };
const kViewport = { width: 960, height: 540 };
// The light sky colour behind everything, seen only where no picture reaches: nowhere, as the
// screen's background covers the whole page whatever its shape.
const kBackdrop = [227, 245, 255];
const kTimeoutMs = 30000;

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// The page's trace lines, as the app writes them, parsed; other console lines kept for the log.
let lastTrace = null;
class Trace {
  constructor(page) {
    lastTrace = this;
    this.events = [];
    this.log = [];
    this.waiters = [];
    page.on('console', (msg) => {
      const text = msg.text();
      this.log.push(text);
      if (!text.startsWith('{')) return;
      let ev;
      try { ev = JSON.parse(text); } catch (e) { return; }
      this.events.push(ev);
      this.waiters = this.waiters.filter((w) => !(w.match(ev) && (w.resolve(ev), true)));
    });
  }
  // The first event from now on (or already seen since `since`) that matches.
  waitFor(what, match, since = this.events.length) {
    const seen = this.events.slice(since).find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no ' + what + ' in the trace within ' + kTimeoutMs + ' ms')), kTimeoutMs);
      this.waiters.push({ match, resolve: (ev) => { clearTimeout(timer); resolve(ev); } });
    });
  }
}

// A finger on a design-space point, mapped through the fit that draws the canvas: the design space
// scaled to fit the reference and centred, with more of it shown around on a wider or taller page.
async function tap(page, x, y) {
  const box = await page.locator('canvas').boundingBox();
  const scale = Math.min(box.width / kDesign.w, box.height / kDesign.h);
  const px = box.x + (box.width - kDesign.w * scale) / 2 + x * scale;
  const py = box.y + (box.height - kDesign.h * scale) / 2 + y * scale;
  await page.touchscreen.tap(px, py);
}

// A finger held down on a design-space point for `ms`.
async function hold(page, x, y, ms) {
  const box = await page.locator('canvas').boundingBox();
  const scale = Math.min(box.width / kDesign.w, box.height / kDesign.h);
  const point = { x: box.x + (box.width - kDesign.w * scale) / 2 + x * scale, y: box.y + (box.height - kDesign.h * scale) / 2 + y * scale };
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// After a resize to `size`: the display the app was handed, the canvas's own pixels, and the picture
// filling them: the screen drawn to every edge, in the margins beyond the reference as in its middle.
async function checkLayout(page, trace, size, shot) {
  const area = size.area || [0, 0, size.width, size.height];
  const want = 'the display is now ' + size.width + 'x' + size.height + ', safe area ' + area.join(',');
  await trace.waitFor('the new display (' + want + ')', (e) => e.ev === 'log' && e.text === want, 0);
  await page.waitForTimeout(400);
  const drawn = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const ctx = canvas.getContext('2d');
    const at = (x, y) => Array.from(ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3));
    const scale = Math.min(canvas.width / 1920, canvas.height / 1080);
    const bar = { x: (canvas.width - 1920 * scale) / 2, y: (canvas.height - 1080 * scale) / 2 };
    return {
      width: canvas.width, height: canvas.height,
      inside: [at(canvas.width / 2, canvas.height / 2), at(bar.x + 4, bar.y + 4), at(canvas.width - bar.x - 4, canvas.height - bar.y - 4),
        at(bar.x > bar.y ? bar.x / 2 : canvas.width / 2, bar.x > bar.y ? canvas.height / 2 : bar.y / 2), at(1, 1),
        at(canvas.width - 2, canvas.height - 2)],
    };
  });
  if (drawn.width !== size.width || drawn.height !== size.height) {
    fail('the canvas draws ' + drawn.width + 'x' + drawn.height + ' pixels in a ' + size.width + 'x' + size.height + ' page');
  }
  const backdrop = (p) => p[0] === kBackdrop[0] && p[1] === kBackdrop[1] && p[2] === kBackdrop[2];
  if (drawn.inside.some(backdrop)) {
    fail('the ' + size.width + 'x' + size.height + ' page shows the backdrop where the screen should be drawn: ' + JSON.stringify(drawn.inside));
  }
  await page.screenshot({ path: path.join(outDir, shot + '.png') });
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true, viewport: kViewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1,
  });
  // Nothing leaves the machine: pages other than the local one are answered with an empty page.
  await context.route((u) => !/^https?:\/\/127\.0\.0\.1[:/]/.test(u.href), (route) => route.fulfill({ status: 200, body: 'elsewhere' }));
  try {
    let page = context.pages()[0] || await context.newPage();
    let trace = new Trace(page);
    // The content held back a moment, so that the loading picture and its bar can be seen.
    await page.route('**/content.data', async (route) => { await new Promise((r) => setTimeout(r, 1500)); await route.continue(); });
    await page.goto(url + '?trace=1&seed=1', { waitUntil: 'commit' });
    await page.locator('#loading img').waitFor({ state: 'visible', timeout: kTimeoutMs });
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(outDir, 'web-loading.png') });

    await trace.waitFor('menu', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    const interactiveMs = await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
    console.log('first interactive frame (content held back 1500 ms): ' + Math.round(await interactiveMs.jsonValue()) + ' ms after navigation start');
    await page.unrouteAll();
    await trace.waitFor('welcome panel', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(outDir, 'web-menu.png') });

    // The welcome's start button, then the balloon game's tile.
    let mark = trace.events.length;
    await tap(page, 1160, 700);
    await trace.waitFor('welcome dismissed', (e) => e.ev === 'pref' && e.key === 'WelcomeParents' && e.value === 1, mark);
    // The first touch lets the page's sound start.
    await page.waitForTimeout(200);
    const audioState = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    if (audioState !== 'running') fail('the sound did not start on the first touch (audio context ' + audioState + ')');
    await page.waitForTimeout(300);
    mark = trace.events.length;
    await tap(page, 1280, 345);
    await trace.waitFor('the balloon game', (e) => e.ev === 'scene' && e.name === 'Quiz1', mark);

    // Which balloon holds the asked number: the question's text and the options' pictures.
    await trace.waitFor('the game open to touches', (e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false, mark);
    const question = await trace.waitFor('question', (e) => e.ev === 'text' && e.object === 'QuestionLabel', mark);
    const asked = /(\d+)\s*$/.exec(question.text)[1];
    const option = trace.events.slice(mark).filter((e) => e.ev === 'picture' && /^Option\dImage$/.test(e.object))
      .reverse().find((e) => e.picture === 'number_' + asked);
    if (!option) fail('no balloon shows the asked number ' + asked);
    const balloon = 'Balloon' + option.object[6];
    await page.screenshot({ path: path.join(outDir, 'web-quiz1.png') });
    const kBalloonX = { Balloon1: 458, Balloon2: 965, Balloon3: 1454 };
    mark = trace.events.length;
    await tap(page, kBalloonX[balloon], 630);
    await trace.waitFor('the right balloon rising', (e) => e.ev === 'anim' && e.clip === 'RisingBaloon' && e.object === balloon, mark);
    const said = trace.events.slice(mark).find((e) => e.ev === 'sound' && e.name === asked);
    if (!said) fail('the number ' + asked + ' was not said when its balloon was touched');
    await trace.waitFor('the next question', (e) => e.ev === 'text' && e.object === 'QuestionLabel', mark);
    await page.screenshot({ path: path.join(outDir, 'web-quiz1-next.png') });

    // The preferences reach IndexedDB; after a reload the welcome stays away and the launch is counted.
    await page.waitForTimeout(1000);
    await page.reload();
    trace = new Trace(page);
    await trace.waitFor('menu after reload', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    const reloadMs = await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
    console.log('first interactive frame after a reload: ' + Math.round(await reloadMs.jsonValue()) + ' ms after navigation start');
    const launch = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    if (launch.value !== 2) fail('the launch count after a reload is ' + launch.value + ', not 2: the preferences were not kept');
    await page.waitForTimeout(1500);
    if (trace.events.some((e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true)) {
      fail('the welcome came back after a reload: its dismissal was not kept');
    }
    await page.screenshot({ path: path.join(outDir, 'web-menu-reloaded.png') });

    // A damaged store in IndexedDB is set aside and a new one started, as on the desktop.
    const allLog = trace.log.slice();
    await page.evaluate(() => new Promise((resolve) => {
      Module.FS.writeFile('/prefs/tumbletally.sqlite3', 'this is not a preferences file, it is damaged on purpose');
      Module.FS.syncfs(false, resolve);
    }));
    await page.reload();
    trace = new Trace(page);
    const damaged = await trace.waitFor('the damaged store set aside',
      (e) => e.ev === 'log' && /is damaged .*moved it to \/prefs\/tumbletally\.sqlite3\.damaged-/.test(e.text), 0);
    console.log('damaged store: ' + damaged.text);
    await trace.waitFor('menu after the damaged store', (e) => e.ev === 'scene' && e.name === 'MainMenu', 0);
    const fresh = await trace.waitFor('launch count of a new store', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    if (fresh.value !== 1) fail('a new store after a damaged one counts launch ' + fresh.value + ', not 1');
    await trace.waitFor('the welcome of a new store', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    // The privacy page opens in a new tab only after the grown-ups' hold, never on a tap.
    await page.waitForTimeout(500);
    mark = trace.events.length;
    await tap(page, 760, 700);
    await page.waitForTimeout(800);
    if (trace.events.slice(mark).some((e) => e.ev === 'url')) fail('a plain tap opened the privacy page');
    const popup = context.waitForEvent('page', { timeout: kTimeoutMs });
    await hold(page, 760, 700, 3500);
    const opened = await trace.waitFor('the privacy page opened', (e) => e.ev === 'url', mark);
    const tab = await popup;
    if (!/privacy/.test(opened.url) || !/privacy/.test(tab.url())) fail('the hold opened ' + opened.url + ' in a tab at ' + tab.url());
    await tab.close();
    await page.bringToFront();
    await page.waitForTimeout(1000);
    const kept = await page.evaluate(() => new Promise((resolve) => {
      Module.FS.syncfs(true, () => resolve(Module.FS.readdir('/prefs')));
    }));
    if (!kept.some((f) => f.startsWith('tumbletally.sqlite3.damaged-'))) fail('the damaged file was not kept aside: ' + kept.join(', '));

    // Held upright, the page asks to be turned; on its side the canvas fills the screen.
    await page.setViewportSize({ width: 540, height: 960 });
    await page.waitForTimeout(500);
    if (!(await page.locator('#rotate').isVisible())) fail('no hint to turn the device in portrait');
    await page.screenshot({ path: path.join(outDir, 'web-portrait.png') });
    await page.setViewportSize({ width: 1280, height: 600 });
    await page.waitForTimeout(500);
    if (await page.locator('#rotate').isVisible()) fail('the hint to turn the device stays in landscape');
    const box = await page.locator('canvas').boundingBox();
    if (box.width !== 1280 || box.height !== 600) fail('the canvas is ' + box.width + 'x' + box.height + ', not the whole 1280x600 page');
    await page.screenshot({ path: path.join(outDir, 'web-wide.png') });

    // Resized, the page draws at its new size to every edge, takes touches where the new picture shows
    // its buttons, and hands the app the new display.
    await checkLayout(page, trace, { width: 1280, height: 600 }, 'web-wide');
    mark = trace.events.length;
    await tap(page, 1160, 700);
    await trace.waitFor('the welcome dismissed in the wide page', (e) => e.ev === 'pref' && e.key === 'WelcomeParents' && e.value === 1, mark);
    // A notch on the left and a bar at the bottom come with this turn.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 40, right: 0, top: 0, bottom: 20 } });
    await page.setViewportSize({ width: 800, height: 600 });
    await checkLayout(page, trace, { width: 800, height: 600, area: [40, 20, 760, 580] }, 'web-tall');
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    await cdp.detach();
    await page.waitForTimeout(500);
    mark = trace.events.length;
    await tap(page, 1280, 345);
    await trace.waitFor('the balloon game opened in the 4:3 page', (e) => e.ev === 'scene' && e.name === 'Quiz1', mark);
    trace.log = allLog.concat(trace.log);

    // Without a network, the page opens again from the files the service worker kept.
    await context.setOffline(true);
    await page.reload();
    const offlineTrace = new Trace(page);
    await offlineTrace.waitFor('menu offline', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    await context.setOffline(false);
    trace.log = trace.log.concat(offlineTrace.log);

    // A few more screens as a child sees them in the page, for the eye.
    for (const screen of ['Counting', 'Sequence', 'Game1', 'Tracing', 'Type']) {
      await page.goto(url + '?trace=1&seed=1&scene=' + screen);
      const shown = new Trace(page);
      await shown.waitFor('the ' + screen + ' screen', (e) => e.ev === 'scene' && e.name === screen);
      await shown.waitFor('the ' + screen + ' screen open to touches', (e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false);
      await page.waitForTimeout(700);
      await page.screenshot({ path: path.join(outDir, 'web-' + screen.toLowerCase() + '.png') });
      trace.log = trace.log.concat(shown.log);
    }
    fs.writeFileSync(path.join(outDir, 'web-console.log'), trace.log.join('\n') + '\n');
    console.log('ok: menu, welcome, balloon game, right answer (' + balloon + ' for ' + asked + '), preferences kept across a reload, a damaged store set aside, the privacy page in a new tab after the hold, the turn hint in portrait, layout and touches after resizes, offline from the kept files');
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('FAILED: ' + e.message);
  if (lastTrace) fs.writeFileSync(path.join(outDir, 'web-console.log'), lastTrace.log.join('\n') + '\n');
  process.exit(1);
});
