// Measures the page in Debian's headless chromium: the first frame on a phone-sized viewport from
// a cold cache (median of 3 fresh profiles) and warm (the next visit of each), where the cold
// load's time went, the page's size as sent and gzipped, and the time from a finger's release on
// a number to the first sound sample of its answer handed to the browser's audio (median of 20
// taps), with the audio context's latencies.
// Usage: node measure.js URL [TAPS]  (playwright-core on NODE_PATH). Prints one line per figure.
'use strict';
const { chromium } = require('playwright-core');
const { execSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const os = require('os');
const zlib = require('zlib');

const [url, tapsArg] = process.argv.slice(2);
const kTaps = Number(tapsArg || 20);
const kDesign = { w: 1920, h: 1080 };
const kViewport = { width: 960, height: 540 };
// A phone held on its side, and its pixel density (TT_MEASURE_DENSITY for another).
const kPhone = { width: 844, height: 390 };
const kPhoneDensity = Number(process.env.TT_MEASURE_DENSITY || 3);
const kTimeoutMs = 30000;
// Below this a sample is silence (the mixer's float output, full scale 1).
const kSilence = 1e-3;

const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const round = (x, d = 1) => Math.round(x * 10 ** d) / 10 ** d;

async function launch(phone = false) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true, viewport: phone ? kPhone : kViewport, hasTouch: true, isMobile: true,
    deviceScaleFactor: phone ? kPhoneDensity : 1,
  });
  return { context, done: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

// The first frame after a navigation with nothing cached, every file the page fetched for it (its
// bytes as this server sent them and as gzip would send them), where the time went; then the
// first frame of the next visit, with what the first one kept.
async function firstFrame() {
  const { context, done } = await launch(true);
  try {
    let page = context.pages()[0] || await context.newPage();
    const bodies = [];
    page.on('requestfinished', (request) => bodies.push(Promise.all([request.response(), request.sizes()]).then(([r, sizes]) =>
      r.body().then((b) => ({ url: r.url(), sent: sizes.responseBodySize, bytes: b.length, gzip: zlib.gzipSync(b, { level: 9 }).length }))).catch(() => null)));
    await page.goto(url, { waitUntil: 'commit' });
    const ms = await (await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs })).jsonValue();
    const phases = await page.evaluate(() => {
      const at = (name) => { const m = performance.getEntriesByName(name); return m.length ? m[0].startTime : null; };
      const nav = performance.getEntriesByType('navigation')[0];
      const res = (file) => performance.getEntriesByType('resource').find((r) => r.name.endsWith('/' + file));
      const end = (file) => { const r = res(file); return r ? r.responseEnd : null; };
      return { html: nav.responseEnd, content: end('content.data'), wasm: end('tumbletally.wasm'), js: end('tumbletally.js'),
        runtime: at('tt-runtime'), first: window.ttInteractiveMs };
    });
    await page.waitForTimeout(1500);  // the service worker's own copies
    const files = (await Promise.all(bodies)).filter(Boolean);
    await page.close();
    page = await context.newPage();
    await page.goto(url, { waitUntil: 'commit' });
    const warm = await (await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs })).jsonValue();
    return { ms, warm, files, phases };
  } finally {
    await done();
  }
}

// In the page before it starts: the sound that SDL hands to the audio context is watched, and the
// first loud sample after each armed release is stamped with the time it was handed over.
function watchAudio(silence) {
  window.ttTaps = [];
  window.ttArmed = null;
  const proto = ScriptProcessorNode.prototype;
  const desc = Object.getOwnPropertyDescriptor(proto, 'onaudioprocess');
  Object.defineProperty(proto, 'onaudioprocess', {
    configurable: true,
    get() { return desc.get.call(this); },
    set(handler) {
      const node = this;
      window.ttBufferFrames = node.bufferSize;
      window.ttCallbacks = [];
      desc.set.call(this, function (e) {
        handler.call(this, e);
        window.ttCallbacks.push(e.playbackTime);
        const armed = window.ttArmed;
        if (!armed) return;
        const data = e.outputBuffer.getChannelData(0);
        let loud = -1;
        for (let i = 0; i < data.length && loud < 0; ++i) if (Math.abs(data[i]) > silence) loud = i;
        if (!armed.releasedAt) {
          // Sound before the release would be taken for its answer: such a tap is not counted.
          if (loud >= 0) armed.loudBefore = true;
          return;
        }
        if (loud < 0) return;
        if (!armed.loudBefore) {
          window.ttTaps.push({ handed: performance.now() - armed.releasedAt, queued: armed.queued, offsetFrames: loud, rate: e.outputBuffer.sampleRate });
        }
        window.ttArmed = null;
      });
    },
  });
  // Stamped as the page's first listener gets the release; the browser took it in at its timeStamp.
  document.addEventListener('touchend', (ev) => {
    if (!window.ttArmed) return;
    window.ttArmed.releasedAt = performance.now();
    window.ttArmed.queued = window.ttArmed.releasedAt - ev.timeStamp;
  }, true);
}

async function touchLatency() {
  const { context, done } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(watchAudio, kSilence);
    const events = [];
    page.on('console', (msg) => { const t = msg.text(); if (t.startsWith('{')) events.push(JSON.parse(t)); });
    const seen = (match) => page.waitForTimeout(100).then(() => events.some(match) || seen(match));
    await page.goto(url + '?scene=Type&seed=1&trace=1', { waitUntil: 'commit' });
    await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
    const box = await page.locator('canvas').boundingBox();
    const scale = Math.min(box.width / kDesign.w, box.height / kDesign.h);
    const at = (x, y) => ({ x: box.x + (box.width - kDesign.w * scale) / 2 + x * scale, y: box.y + (box.height - kDesign.h * scale) / 2 + y * scale });
    const cdp = await context.newCDPSession(page);
    // A finger's tap: down, held as a child's is, then up.
    const tap = async (x, y, holdMs = 80) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(x, y)] });
      await page.waitForTimeout(holdMs);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    // Where the numbers and the music switch are, from the app itself.
    const scene = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/scenes/Type.json'), 'utf8'));
    const find = (objects, name) => {
      for (const o of objects) { if (o.name === name) return o; const c = find(o.children || [], name); if (c) return c; }
      return null;
    };
    const canvas = find(scene.objects, 'Canvas');
    const place = (name) => { const p = find(canvas.children, name).position; return [canvas.position[0] + p[0], canvas.position[1] + p[1]]; };
    await seen((e) => e.ev === 'active' && e.object === 'InitiationCover' && e.value === false);
    // The first touch lets the sound start; the music goes off so that only the answers sound.
    await tap(...place('MusicButton'));
    await seen((e) => e.ev === 'song' && e.op === 'pause');
    await page.waitForTimeout(1500);
    const latencies = await page.evaluate(() => {
      const ctx = Module.SDL2.audioContext;
      return { state: ctx.state, rate: ctx.sampleRate, base: ctx.baseLatency, output: ctx.outputLatency };
    });
    // The clear key answers with a click; a number key with its number's voice.
    const measure = async (key, count, gapMs) => {
      await page.evaluate(() => { window.ttTaps = []; });
      for (let i = 0; i < count; ++i) {
        await page.evaluate(() => { window.ttArmed = {}; });
        await tap(...place(key(i)));
        await page.waitForTimeout(gapMs);
      }
      return page.evaluate(() => window.ttTaps);
    };
    const taps = await measure(() => 'ClearKey', kTaps, 700);
    const voiced = await measure((i) => 'Key' + (1 + (i % 9)), 10, 1500);
    const bufferFrames = await page.evaluate(() => window.ttBufferFrames);
    return { taps, voiced, bufferFrames, ...latencies };
  } finally {
    await done();
  }
}

// Whether the sound keeps flowing while a screen moves and plays its song: the script processor's
// callbacks against the buffers the audio context played meanwhile (each missing one is a gap).
async function audioSteadiness() {
  const { context, done } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(watchAudio, kSilence);
    await page.goto(url + '?scene=Quiz1&seed=1', { waitUntil: 'commit' });
    await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
    const box = await page.locator('canvas').boundingBox();
    await page.touchscreen.tap(box.x + 10, box.y + box.height / 2);  // lets the sound start; touches nothing
    await page.waitForTimeout(2000);
    const from = await page.evaluate(() => ({ n: window.ttCallbacks.length, t: Module.SDL2.audioContext.currentTime }));
    await page.waitForTimeout(10000);
    const to = await page.evaluate(() => ({ n: window.ttCallbacks.length, t: Module.SDL2.audioContext.currentTime,
      frames: window.ttBufferFrames, rate: Module.SDL2.audioContext.sampleRate }));
    const expected = (to.t - from.t) * to.rate / to.frames;
    return { callbacks: to.n - from.n, expected, seconds: to.t - from.t };
  } finally {
    await done();
  }
}

async function main() {
  const runs = [];
  for (let i = 0; i < 3; ++i) runs.push(await firstFrame());
  const cold = runs.map((r) => r.ms);
  const warm = runs.map((r) => r.warm);
  console.log('first frame on a ' + kPhone.width + 'x' + kPhone.height + ' phone at ' + kPhoneDensity + 'x, from a cold cache: median ' +
    Math.round(median(cold)) + ' ms (' + cold.map(Math.round).join(', ') + ' ms); warm (the next visit): median ' +
    Math.round(median(warm)) + ' ms (' + warm.map(Math.round).join(', ') + ' ms)');
  const phase = (key) => Math.round(median(runs.map((r) => r.phases[key] === null ? NaN : r.phases[key])));
  console.log('where the cold load\'s time went (median ms from navigation start): page ' + phase('html') + ', program ' + phase('js') +
    ', WebAssembly ' + phase('wasm') + ', content ' + phase('content') + ', runtime ready ' + phase('runtime') + ', first frame ' + phase('first'));
  // Each file once (the service worker fetches the same ones again to keep them).
  const files = new Map(runs[0].files.map((f) => [f.url.replace(/\?.*$/, ''), f]));
  const mb = (n) => round(n / 1e6, 2) + ' MB';
  const sum = (key) => Array.from(files.values()).reduce((a, f) => a + f[key], 0);
  console.log('the page with all its content: ' + files.size + ' files, ' + mb(sum('bytes')) + ', ' + mb(sum('sent')) + ' as this server sends them, ' +
    mb(sum('gzip')) + ' gzipped (' + Array.from(files.values()).map((f) => path.basename(f.url) + ' ' + mb(f.gzip)).join(', ') + ')');
  const m = await touchLatency();
  if (m.taps.length < kTaps / 2) throw new Error('only ' + m.taps.length + ' of ' + kTaps + ' taps were heard (audio context ' + m.state + ')');
  const handed = m.taps.map((t) => t.handed);
  // A sample handed over at `handed` plays after the rest of its buffer ahead of it, the node's own
  // buffer, and the context's latencies.
  const withinBuffer = m.taps.map((t) => 1000 * t.offsetFrames / t.rate);
  const nodeMs = 1000 * m.bufferFrames / m.rate;
  const contextMs = 1000 * ((m.base || 0) + (m.output || 0));
  const heard = m.taps.map((t, i) => handed[i] + withinBuffer[i] + nodeMs + contextMs);
  console.log('touch to first sound sample handed to the audio: median ' + round(median(handed)) + ' ms over ' + m.taps.length +
    ' taps (min ' + round(Math.min(...handed)) + ', max ' + round(Math.max(...handed)) + '); sample ' + round(median(withinBuffer)) +
    ' ms into its buffer (the clear key\'s click)');
  const sinceInput = m.taps.map((t) => t.handed + t.queued);
  console.log('the same from the moment the browser took the release in (its event timeStamp): median ' + round(median(sinceInput)) + ' ms');
  const voiced = m.voiced.map((t) => t.handed + 1000 * t.offsetFrames / t.rate);
  console.log('touch to the first loud sample of a number\'s voice (its own lead-in included): median ' + round(median(voiced)) +
    ' ms over ' + voiced.length + ' taps');
  console.log('audio context: ' + m.rate + ' Hz, ' + m.state + ', baseLatency ' + round(1000 * (m.base || 0)) + ' ms, outputLatency ' +
    round(1000 * (m.output || 0)) + ' ms; script processor buffer ' + m.bufferFrames + ' frames (' + round(nodeMs) + ' ms)');
  console.log('touch to first sound sample at the output (estimate): median ' + round(median(heard)) + ' ms');
  const steady = await audioSteadiness();
  console.log('sound while the balloons float and the song plays: ' + steady.callbacks + ' buffers handed over for ' +
    round(steady.expected) + ' played in ' + round(steady.seconds) + ' s (' + Math.max(0, Math.floor(steady.expected - steady.callbacks)) + ' missing)');
}

main().catch((e) => {
  console.error('FAILED: ' + e.message);
  process.exit(1);
});
