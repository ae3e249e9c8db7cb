// The browser build in Debian's headless chromium with touch, on the devices families hold: a phone
// on its side at pixel densities 1, 2 and 3 and a tablet. On each the canvas has the screen's own
// pixels and draws what the desktop program draws for that display, and taps on drawn controls
// (placed by the desktop program's own layout of that display) hit them. Then, on the phone at 3x:
// progress and preferences outlive a reload, a resize, a turn and a change of density are followed,
// one visit is enough to open the page with the server stopped, and a damaged store file and a
// foreign database are set aside.
// Usage: node web_test.js SITE_DIR OUTDIR DESKTOP_PROGRAM DESKTOP_CONTENT  (playwright-core on NODE_PATH)
'use strict';
const { chromium } = require('playwright-core');
const { execSync, spawn, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const os = require('os');
const net = require('net');

const [site, outDir, program, content] = process.argv.slice(2);
const kDesign = { w: 1920, h: 1080 };
const kTimeoutMs = 30000;
const kPhone = { width: 844, height: 390 };
const kTablet = { width: 1024, height: 768 };
const kDevices = [
  { name: 'phone-1x', viewport: kPhone, density: 1 },
  { name: 'phone-2x', viewport: kPhone, density: 2 },
  { name: 'phone-3x', viewport: kPhone, density: 3 },
  { name: 'tablet-2x', viewport: kTablet, density: 2 },
];

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// The page's own server (tools/web/serve.py), which the test stops and starts again.
class Server {
  async start(port) {
    this.port = port || await new Promise((resolve) => {
      const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    });
    this.url = 'http://127.0.0.1:' + this.port + '/index.html';
    this.process = spawn('python3', [path.join(__dirname, 'serve.py'), site, String(this.port)], { stdio: 'ignore' });
    for (let i = 0; i < 100; ++i) {
      const up = await new Promise((resolve) => {
        const socket = net.connect(this.port, '127.0.0.1', () => { socket.end(); resolve(true); });
        socket.on('error', () => resolve(false));
      });
      if (up) return;
      await new Promise((r) => setTimeout(r, 100));
    }
    fail('the page\'s server did not start');
  }
  async stop() {
    if (!this.process) return;
    const ended = new Promise((resolve) => this.process.once('exit', resolve));
    this.process.kill();
    await ended;
    this.process = null;
  }
}

// The page's trace lines, as the app writes them, parsed; other console lines kept for the log;
// errors the page did not catch are failures.
let lastTrace = null;
const allLog = [];
class Trace {
  constructor(page) {
    lastTrace = this;
    this.events = [];
    this.log = [];
    this.waiters = [];
    page.on('pageerror', (error) => { allLog.push('page error: ' + error.message); this.pageError = error.message; });
    page.on('console', (msg) => {
      const text = msg.text();
      this.log.push(text);
      allLog.push(text);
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
  logged(pattern) { return this.events.find((e) => e.ev === 'log' && pattern.test(e.text)); }
}

// The display a page of `viewport` CSS pixels at `density` hands the app: its device pixels.
function displayOf(viewport, density) {
  return { w: Math.round(viewport.width * density), h: Math.round(viewport.height * density) };
}

// Runs the desktop program headless on the same display and screen with `commands`; the answers
// of its `dump NAME` commands by name, and a screenshot when `shot` is given.
function desktop(display, screen, commands, shot) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-desk-'));
  try {
    const lines = commands.concat(shot ? ['screenshot ' + shot] : [], ['quit']);
    const run = spawnSync(program, ['--headless', '--content', content, '--prefs', path.join(work, 'p.sqlite3'), '--seed', '1',
      '--scene', screen, '--size', display.w + 'x' + display.h, '--script', '-'], { input: lines.join('\n') + '\n', encoding: 'utf8', timeout: 60000 });
    if (run.status !== 0) fail('the desktop program ended with ' + run.status + ': ' + run.stderr);
    const dumps = {};
    for (const line of run.stdout.split('\n')) {
      if (!line.startsWith('ok {')) continue;
      const j = JSON.parse(line.slice(3));
      if (j.name) dumps[j.name] = j;
    }
    return dumps;
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The CSS point of a design-space point on a page whose canvas has `display`'s pixels, through the
// fit the app draws with: the design space scaled to fit and centred, growing on a wider or taller page.
function toPage(display, density, x, y) {
  const scale = Math.min(display.w / kDesign.w, display.h / kDesign.h);
  return { x: ((display.w - kDesign.w * scale) / 2 + x * scale) / density, y: ((display.h - kDesign.h * scale) / 2 + y * scale) / density };
}

// Where the desktop program draws a control on this display, as a CSS point on the page.
function drawnCentre(dump, display, density) {
  if (!dump || !dump.rect) fail('the desktop program does not draw ' + (dump ? dump.name : 'the control'));
  const [x, y, w, h] = dump.rect;
  return toPage(display, density, x + w / 2, y + h / 2);
}

async function tapAt(page, point) { await page.touchscreen.tap(point.x, point.y); }

// The grown-ups' gate asks a small task after its hold: "Tap 7, then 2, then 9" over five numbered
// buttons. The trace tells the numbers and the order; `buttons` (the desktop's dump of the panel's
// buttons on this display) tells where each is drawn. Taps them in their order.
const kGateButtons = [1, 2, 3, 4, 5].map((n) => 'dump GateTaskButton' + n);
async function passGateTask(page, trace, since, buttons, display, density) {
  const asked = await trace.waitFor('the gate\'s task', (e) => e.ev === 'text' && e.object === 'GateTaskInstruction', since);
  const shown = {};
  for (const e of trace.events.slice(since)) {
    const place = e.ev === 'text' && /^GateTaskNumber(\d)$/.exec(e.object);
    if (place) shown[e.text] = Number(place[1]);
  }
  for (const number of asked.text.match(/\d+/g)) {
    if (!shown[number]) fail('the gate asks for ' + number + ', which none of its buttons shows');
    await tapAt(page, drawnCentre(buttons['GateTaskButton' + shown[number]], display, density));
    await page.waitForTimeout(300);
  }
}
// A finger held down on a point for `ms`.
async function holdAt(page, point, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The canvas's own pixels, and how far its picture is from the desktop's screenshot of the same
// display: the mean difference over a grid of points (0 to 255) and the share of points far off.
async function compareWithDesktop(page, pngFile) {
  const png = 'data:image/png;base64,' + fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (src) => {
    const canvas = document.querySelector('canvas');
    const img = new Image();
    img.src = src;
    await img.decode();
    const ref = document.createElement('canvas');
    ref.width = canvas.width;
    ref.height = canvas.height;
    const rc = ref.getContext('2d');
    rc.drawImage(img, 0, 0, canvas.width, canvas.height);
    const mine = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const theirs = rc.getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    let far = 0;
    let n = 0;
    for (let gy = 0; gy < 27; ++gy) {
      for (let gx = 0; gx < 48; ++gx) {
        const x = Math.floor((gx + 0.5) * canvas.width / 48);
        const y = Math.floor((gy + 0.5) * canvas.height / 27);
        const i = 4 * (y * canvas.width + x);
        const d = (Math.abs(mine[i] - theirs[i]) + Math.abs(mine[i + 1] - theirs[i + 1]) + Math.abs(mine[i + 2] - theirs[i + 2])) / 3;
        sum += d;
        if (d > 60) ++far;
        ++n;
      }
    }
    return { width: canvas.width, height: canvas.height, css: [canvas.clientWidth, canvas.clientHeight], image: [img.width, img.height],
      mean: sum / n, far: far / n };
  }, png);
}

// The canvas has the display's pixels and draws what the desktop draws there.
async function checkPicture(page, display, screen, commands, label) {
  const shot = path.join(outDir, 'desktop-' + label + '.png');
  desktop(display, screen, commands, shot);
  const seen = await compareWithDesktop(page, shot);
  if (seen.width !== display.w || seen.height !== display.h) {
    fail(label + ': the canvas has ' + seen.width + 'x' + seen.height + ' pixels for a ' + display.w + 'x' + display.h + ' display');
  }
  if (seen.mean > 30 || seen.far > 0.2) {
    fail(label + ': the page\'s picture is not the desktop\'s for this display (mean difference ' + seen.mean.toFixed(1) +
      ', ' + Math.round(100 * seen.far) + '% of points far off)');
  }
  return seen;
}

async function launch(viewport, density) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true, viewport, hasTouch: true, isMobile: true, deviceScaleFactor: density,
  });
  // Nothing leaves the machine: pages other than the local one are answered with an empty page.
  await context.route((u) => !/^https?:\/\/127\.0\.0\.1[:/]/.test(u.href), (route) => route.fulfill({ status: 200, body: 'elsewhere' }));
  const page = context.pages()[0] || await context.newPage();
  return { context, page, done: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

async function openMenu(page, url) {
  const trace = new Trace(page);
  await page.goto(url + '?trace=1&seed=1', { waitUntil: 'commit' });
  await trace.waitFor('menu', (e) => e.ev === 'scene' && e.name === 'MainMenu');
  await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
  return trace;
}

// One device: the menu as the desktop draws it, a tap on the drawn start button and on the drawn
// quiz tile, the quiz and the tracing screen, for the eye.
async function onDevice(server, device) {
  const display = displayOf(device.viewport, device.density);
  const { page, done } = await launch(device.viewport, device.density);
  try {
    const trace = await openMenu(page, server.url);
    await trace.waitFor('welcome panel', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    await page.waitForTimeout(1500);
    const seen = await checkPicture(page, display, 'MainMenu', ['wait 2'], 'menu-' + device.name);
    await page.screenshot({ path: path.join(outDir, 'web-menu-' + device.name + '.png') });
    const menu = desktop(display, 'MainMenu', ['wait 2', 'dump WelcomeStartButton', 'tap WelcomeStartButton', 'wait 1', 'dump Quiz1Button']);

    let mark = trace.events.length;
    await tapAt(page, drawnCentre(menu.WelcomeStartButton, display, device.density));
    await trace.waitFor('the drawn start button hit', (e) => e.ev === 'pref' && e.key === 'WelcomeParents' && e.value === 1, mark);
    await page.waitForTimeout(800);
    mark = trace.events.length;
    await tapAt(page, drawnCentre(menu.Quiz1Button, display, device.density));
    await trace.waitFor('the drawn quiz tile hit', (e) => e.ev === 'scene' && e.name === 'Quiz1', mark);
    await trace.waitFor('the quiz open to touches', (e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false, mark);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(outDir, 'web-quiz1-' + device.name + '.png') });

    const tracing = new Trace(page);
    await page.goto(server.url + '?trace=1&seed=1&scene=Tracing');
    await tracing.waitFor('the tracing screen open to touches', (e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false);
    await page.waitForTimeout(700);
    await checkPicture(page, display, 'Tracing', ['wait 4'], 'tracing-' + device.name);
    await page.screenshot({ path: path.join(outDir, 'web-tracing-' + device.name + '.png') });
    for (const t of [trace, tracing]) if (t.pageError) fail(device.name + ': the page threw ' + t.pageError);
    console.log('ok ' + device.name + ': ' + display.w + 'x' + display.h + ' canvas pixels drawn as the desktop draws them (mean difference ' +
      seen.mean.toFixed(1) + '), the drawn start button and quiz tile hit, the tracing screen the same');
  } finally {
    await done();
  }
}

// Which balloon holds the asked number, from the question's text and the options' pictures; it is tapped.
async function answerRight(page, trace, mark, display, density) {
  await trace.waitFor('the game open to touches', (e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false, mark);
  const question = await trace.waitFor('question', (e) => e.ev === 'text' && e.object === 'QuestionLabel', mark);
  const asked = Number(/(\d+)\s*$/.exec(question.text)[1]);
  const option = trace.events.slice(mark).filter((e) => e.ev === 'picture' && /^Option\dImage$/.test(e.object))
    .reverse().find((e) => e.picture === 'number_' + asked);
  if (!option) fail('no balloon shows the asked number ' + asked);
  const balloon = 'Balloon' + option.object[6];
  const kBalloonX = { Balloon1: 458, Balloon2: 965, Balloon3: 1454 };
  const at = trace.events.length;
  await tapAt(page, toPage(display, density, kBalloonX[balloon], 630));
  await trace.waitFor('the right balloon rising', (e) => e.ev === 'anim' && e.clip === 'RisingBaloon' && e.object === balloon, at);
  await trace.waitFor('the answer counted', (e) => e.ev === 'progress' && e.number === asked, at);
  return asked;
}

// On the phone at 3x: a resize, a new density and a turn followed at once; then progress and
// preferences after a reload, and the grown-ups' Progress page showing them.
async function keptAcrossReload(server) {
  const device = kDevices[2];
  let display = displayOf(device.viewport, device.density);
  const { page, done } = await launch(device.viewport, device.density);
  try {
    let trace = await openMenu(page, server.url);
    const welcome = desktop(display, 'MainMenu', ['wait 2', 'dump WelcomeStartButton']);
    await trace.waitFor('welcome panel', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    await page.waitForTimeout(500);
    await tapAt(page, drawnCentre(welcome.WelcomeStartButton, display, device.density));
    await trace.waitFor('welcome dismissed', (e) => e.ev === 'pref' && e.key === 'WelcomeParents' && e.value === 1, 0);
    await page.waitForTimeout(200);
    const audioState = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    if (audioState !== 'running') fail('the sound did not start on the first touch (audio context ' + audioState + ')');

    // A resize, a new density and a turn, on an emulated screen that lasts as long as the session
    // that set it (and no longer than the test's own next screenshot); then a 4:3 page at the
    // density the test began with.
    const screenSession = await page.context().newCDPSession(page);
    let density = device.density;
    const followed = async (viewport, newDensity) => {
      const want = displayOf(viewport, newDensity);
      const line = 'the display is now ' + want.w + 'x' + want.h + ', safe area 0,0,' + want.w + ',' + want.h;
      await trace.waitFor(line, (e) => e.ev === 'log' && e.text === line, 0);
      await page.waitForTimeout(300);
      const size = await page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
      if (size[0] !== want.w || size[1] !== want.h) fail('after a change to ' + want.w + 'x' + want.h + ' the canvas has ' + size.join('x') + ' pixels');
      display = want;
      density = newDensity;
    };
    for (const change of [{ viewport: { width: 740, height: 360 }, density: 3 }, { viewport: { width: 740, height: 360 }, density: 2 },
      { viewport: { width: 360, height: 740 }, density: 2, portrait: true }]) {
      const mark = trace.events.length;
      await screenSession.send('Emulation.setDeviceMetricsOverride', { width: change.viewport.width, height: change.viewport.height,
        deviceScaleFactor: change.density, mobile: true });
      if (!change.portrait) {
        await followed(change.viewport, change.density);
        continue;
      }
      // Held upright the app keeps the screen on its side that it had, and the page asks to be turned.
      await page.waitForTimeout(500);
      if (!(await page.locator('#rotate').isVisible())) fail('no hint to turn the device in portrait');
      if (trace.events.slice(mark).some((e) => e.ev === 'log' && /^the display is now/.test(e.text))) fail('the app took a portrait display');
      const shot = await screenSession.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(outDir, 'web-portrait.png'), Buffer.from(shot.data, 'base64'));
    }
    await screenSession.detach();
    await page.setViewportSize({ width: 800, height: 600 });
    await followed({ width: 800, height: 600 }, device.density);
    await page.waitForTimeout(500);
    await checkPicture(page, display, 'MainMenu', ['tap @MainMenuUIMngr.WelcomeParentsStart', 'wait 2'], 'menu-resized');
    await page.screenshot({ path: path.join(outDir, 'web-menu-resized.png') });
    console.log('ok: a resize, a new density and a turn followed at once; at ' + display.w + 'x' + display.h + ' the desktop\'s picture');

    const menu = desktop(display, 'MainMenu', ['tap @MainMenuUIMngr.WelcomeParentsStart', 'wait 2', 'dump Quiz1Button', 'dump ParentsGate',
      'press ParentsGate', 'wait 3.2', 'release', 'wait 0.5', 'dump ProgressButton', ...kGateButtons]);
    let mark = trace.events.length;
    await tapAt(page, drawnCentre(menu.Quiz1Button, display, density));
    await trace.waitFor('the drawn quiz tile hit after the changes', (e) => e.ev === 'scene' && e.name === 'Quiz1', mark);
    const asked = await answerRight(page, trace, mark, display, density);

    // A second after the write the tab goes away: the answer and the dismissal are kept.
    await page.waitForTimeout(1000);
    await page.reload();
    trace = new Trace(page);
    await trace.waitFor('menu after reload', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    const launchCount = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    if (launchCount.value !== 2) fail('the launch count after a reload is ' + launchCount.value + ', not 2: the preferences were not kept');
    await page.waitForTimeout(1500);
    if (trace.events.some((e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true)) {
      fail('the welcome came back after a reload: its dismissal was not kept');
    }
    mark = trace.events.length;
    await holdAt(page, drawnCentre(menu.ParentsGate, display, density), 3400);
    await passGateTask(page, trace, mark, menu, display, density);
    await page.waitForTimeout(500);
    await tapAt(page, drawnCentre(menu.ProgressButton, display, density));
    const tile = await trace.waitFor('the progress tile of ' + asked, (e) => e.ev === 'picture' && e.object === 'ProgressTile' + asked, mark);
    if (tile.picture === 'progress_tile_unseen') fail('after a reload the Progress page shows ' + asked + ', answered before it, as not yet seen');
    await page.waitForTimeout(600);
    await page.screenshot({ path: path.join(outDir, 'web-progress-reloaded.png') });
    if (trace.pageError) fail('the page threw ' + trace.pageError);
    console.log('ok: after a reload the launch is counted, the welcome stays away and the Progress page shows ' + asked +
      ' (answered before the reload) as ' + tile.picture);
  } finally {
    await done();
  }
}

// One visit, then the server stopped: the page opens again from what its worker kept at install.
async function offlineAfterOneVisit(server) {
  const { page, done } = await launch(kPhone, 2);
  try {
    await openMenu(page, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      if (!names.length) return false;
      const kept = await (await caches.open(names[0])).keys();
      return kept.length >= 8;
    }, null, { timeout: kTimeoutMs, polling: 200 });
    await server.stop();
    await page.reload();
    const offline = new Trace(page);
    await offline.waitFor('menu with the server stopped', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    await page.waitForTimeout(700);
    await page.screenshot({ path: path.join(outDir, 'web-offline.png') });
    console.log('ok: one visit, the server stopped, a reload: the menu');
  } finally {
    await server.start(server.port);
    await done();
  }
}

// A database of the store's name left by another page, and a damaged store file: each set aside.
async function storesSetAside(server) {
  const { context, page, done } = await launch(kPhone, 2);
  try {
    // Another page's database of the store's name: older, newer, and of the same version with
    // object stores of its own. Each is copied whole aside and a new store started.
    let trace;
    for (const foreign of [{ version: 3, reason: 'version 3, not 21' }, { version: 30, reason: 'version 30, not 21' },
      { version: 21, reason: 'no FILE_DATA object store' }]) {
      await page.goto('http://127.0.0.1:' + server.port + '/manifest.webmanifest');
      await page.evaluate((version) => new Promise((resolve, reject) => {
        const gone = indexedDB.deleteDatabase('/prefs');
        gone.onsuccess = () => {
          const req = indexedDB.open('/prefs', version);
          req.onupgradeneeded = () => { req.result.createObjectStore('scores', { keyPath: 'id' }); };
          req.onsuccess = () => {
            const tx = req.result.transaction(['scores'], 'readwrite');
            tx.objectStore('scores').put({ id: 1, best: 42 });
            tx.oncomplete = () => { req.result.close(); resolve(); };
          };
          req.onerror = () => reject(req.error);
        };
      }), foreign.version);
      trace = await openMenu(page, server.url);
      const said = new RegExp('store /prefs is damaged \\(' + foreign.reason.replace(/[()]/g, '\\$&') +
        '\\), moved it to /prefs\\.damaged-\\d{8}T\\d{6}(-\\d+)? and started a new one');
      const aside = trace.logged(said) ||
        fail('no log line that the foreign database (' + foreign.reason + ') was set aside: ' + JSON.stringify(trace.events.filter((e) => e.ev === 'log')));
      const first = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
      if (first.value !== 1) fail('the new store counts launch ' + first.value + ', not 1');
      const copy = await page.evaluate((name) => new Promise((resolve) => {
        const req = indexedDB.open(name);
        req.onsuccess = () => {
          const tx = req.result.transaction(['scores'], 'readonly');
          const get = tx.objectStore('scores').get(1);
          get.onsuccess = () => { resolve({ version: req.result.version, record: get.result }); req.result.close(); };
        };
      }), /moved it to (\S+) /.exec(aside.text)[1]);
      if (!copy.record || copy.record.best !== 42 || copy.version !== foreign.version) {
        fail('the foreign database (' + foreign.reason + ') was not kept whole aside: ' + JSON.stringify(copy));
      }
      console.log('ok foreign database: ' + aside.text + '; its record kept in the copy');
    }
    await page.waitForTimeout(1000);
    await page.reload();
    trace = new Trace(page);
    const second = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    if (second.value !== 2) fail('after the foreign database went aside nothing is kept: launch ' + second.value + ', not 2');
    console.log('ok: the new store keeps the next launch');

    // A store file that is not a database: set aside beside it, and a new one started.
    await page.evaluate(() => new Promise((resolve) => {
      Module.ttFlushed = resolve;
      Module.FS.writeFile('/prefs/tumbletally.sqlite3', 'this is not a preferences file, it is damaged on purpose');
      Module.ttFlush();
    }));
    await page.reload();
    trace = new Trace(page);
    const damaged = await trace.waitFor('the damaged store set aside',
      (e) => e.ev === 'log' && /is damaged .*moved it to \/prefs\/tumbletally\.sqlite3\.damaged-/.test(e.text), 0);
    const fresh = await trace.waitFor('launch count of a new store', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    if (fresh.value !== 1) fail('a new store after a damaged one counts launch ' + fresh.value + ', not 1');
    await trace.waitFor('the welcome of a new store', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    await page.waitForTimeout(1000);
    await page.reload();
    trace = new Trace(page);
    await trace.waitFor('menu', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    const kept = await page.evaluate(() => Module.FS.readdir('/prefs'));
    if (!kept.some((f) => f.startsWith('tumbletally.sqlite3.damaged-'))) fail('the damaged file was not kept aside: ' + kept.join(', '));
    console.log('ok damaged file: ' + damaged.text);

    // One record that is not a file of the store costs that record, not the store beside it.
    const before = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('/prefs', 21);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put('left by something else', '/elsewhere/note');
        tx.oncomplete = () => { req.result.close(); resolve(); };
      };
      req.onerror = () => reject(req.error);
    }));
    await page.reload();
    trace = new Trace(page);
    const next = await trace.waitFor('launch count', (e) => e.ev === 'pref' && e.key === 'LaunchCount', 0);
    const moved = trace.logged(/store \/prefs held a record that is not one of its files \(a record named "\/elsewhere\/note" outside the store folder\); moved it to \/prefs\.damaged-\d{8}T\d{6}(-\d+)? and kept the rest/) ||
      fail('no log line that the stray record was set aside: ' + JSON.stringify(trace.events.filter((e) => e.ev === 'log')));
    if (next.value !== before.value + 1) fail('a stray record cost the store: launch ' + next.value + ' after ' + before.value);
    console.log('ok stray record: ' + moved.text + '; the launch count went on from ' + before.value + ' to ' + next.value);

    // The privacy page opens in a new tab only after the grown-ups' hold and its task, never on a tap.
    const display = displayOf(kPhone, 2);
    await page.reload();
    trace = new Trace(page);
    await trace.waitFor('the welcome', (e) => e.ev === 'active' && e.object === 'WelcomeParentsPanel' && e.value === true, 0);
    const panel = desktop(display, 'MainMenu', ['wait 2', 'dump PrivacyPolicyButton', ...kGateButtons]);
    const privacy = drawnCentre(panel.PrivacyPolicyButton, display, 2);
    await page.waitForTimeout(500);
    const mark = trace.events.length;
    await tapAt(page, privacy);
    await page.waitForTimeout(800);
    if (trace.events.slice(mark).some((e) => e.ev === 'url')) fail('a plain tap opened the privacy page');
    const popup = context.waitForEvent('page', { timeout: kTimeoutMs });
    await holdAt(page, privacy, 3500);
    await page.waitForTimeout(500);
    if (trace.events.slice(mark).some((e) => e.ev === 'url')) fail('the hold alone opened the privacy page');
    await passGateTask(page, trace, mark, panel, display, 2);
    const opened = await trace.waitFor('the privacy page opened', (e) => e.ev === 'url', mark);
    const tab = await popup;
    if (!/privacy/.test(opened.url) || !/privacy/.test(tab.url())) fail('the hold opened ' + opened.url + ' in a tab at ' + tab.url());
    console.log('ok: the privacy page in a new tab after the hold and the gate\'s task, not on a tap nor the hold alone');
  } finally {
    await done();
  }
}

// A resize while the page still loads throws nothing, and the first frame has the new size.
async function resizeWhileLoading(server) {
  const { page, done } = await launch(kPhone, 2);
  try {
    await page.route('**/content.data', async (route) => { await new Promise((r) => setTimeout(r, 1500)); await route.continue(); });
    const trace = new Trace(page);
    await page.goto(server.url + '?trace=1&seed=1', { waitUntil: 'commit' });
    await page.locator('#loading img').waitFor({ state: 'visible', timeout: kTimeoutMs });
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(outDir, 'web-loading.png') });
    await page.setViewportSize({ width: 740, height: 360 });
    await trace.waitFor('menu', (e) => e.ev === 'scene' && e.name === 'MainMenu');
    await trace.waitFor('the display of the resized page', (e) => e.ev === 'log' && e.text === 'the display is now 1480x720, safe area 0,0,1480,720', 0);
    await page.waitForTimeout(300);
    if (trace.pageError) fail('a resize while loading threw: ' + trace.pageError);
    console.log('ok: a resize while loading throws nothing and the app takes the new display once it runs');
  } finally {
    await done();
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = new Server();
  await server.start();
  try {
    // TT_WEB_ONLY=devices,kept,offline,stores,loading runs only those parts.
    const only = process.env.TT_WEB_ONLY ? process.env.TT_WEB_ONLY.split(',') : null;
    const runs = (part) => !only || only.includes(part);
    if (runs('devices')) for (const device of kDevices) await onDevice(server, device);
    if (runs('kept')) await keptAcrossReload(server);
    if (runs('offline')) await offlineAfterOneVisit(server);
    if (runs('stores')) await storesSetAside(server);
    if (runs('loading')) await resizeWhileLoading(server);
    fs.writeFileSync(path.join(outDir, 'web-console.log'), allLog.join('\n') + '\n');
    console.log('ok: every device, kept across reloads, offline after one visit, stores set aside');
  } finally {
    await server.stop();
  }
}

main().catch((e) => {
  console.error('FAILED: ' + e.message);
  fs.writeFileSync(path.join(outDir, 'web-console.log'), allLog.join('\n') + '\n');
  process.exit(1);
});
