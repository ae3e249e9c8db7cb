// Measures the page in Debian's headless chromium: the first frame from a cold cache (median of 3
// fresh profiles), and the time from a finger's release on a number to the first sound sample of
// its answer handed to the browser's audio (median of 20 taps), with the audio context's latencies.
// Usage: node measure.js URL [TAPS]  (playwright-core on NODE_PATH). Prints one line per figure.
'use strict';
const { chromium } = require('playwright-core');
const { execSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const os = require('os');

const [url, tapsArg] = process.argv.slice(2);
const kTaps = Number(tapsArg || 20);
const kDesign = { w: 1920, h: 1080 };
const kViewport = { width: 960, height: 540 };
const kTimeoutMs = 30000;
// Below this a sample is silence (the mixer's float output, full scale 1).
const kSilence = 1e-3;

const median = (xs) => { const s = xs.slice().sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const round = (x, d = 1) => Math.round(x * 10 ** d) / 10 ** d;

async function launch() {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args, headless: true, viewport: kViewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1,
  });
  return { context, done: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

async function firstFrameCold() {
  const { context, done } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url, { waitUntil: 'commit' });
    const ms = await page.waitForFunction(() => window.ttInteractiveMs, null, { timeout: kTimeoutMs });
    return await ms.jsonValue();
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
      desc.set.call(this, function (e) {
        handler.call(this, e);
        const armed = window.ttArmed;
        if (!armed || !armed.releasedAt) return;
        const data = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < data.length; ++i) {
          if (Math.abs(data[i]) > silence) {
            window.ttTaps.push({ handed: performance.now() - armed.releasedAt, offsetFrames: i, rate: e.outputBuffer.sampleRate });
            window.ttArmed = null;
            return;
          }
        }
      });
    },
  });
  document.addEventListener('touchend', () => { if (window.ttArmed) window.ttArmed.releasedAt = performance.now(); }, true);
}

async function touchLatency() {
  const { context, done } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.addInitScript(watchAudio, kSilence);
    await page.goto(url + '?scene=Numbers&seed=1&trace=1', { waitUntil: 'commit' });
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
    const scene = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/scenes/Numbers.json'), 'utf8'));
    const find = (objects, name) => {
      for (const o of objects) { if (o.name === name) return o; const c = find(o.children || [], name); if (c) return c; }
      return null;
    };
    const canvas = find(scene.objects, 'Canvas');
    const place = (name) => { const p = find(canvas.children, name).position; return [canvas.position[0] + p[0], canvas.position[1] + p[1]]; };
    await page.waitForTimeout(4000);  // the screen's cover lifts
    // The first touch lets the sound start; the music goes off so that only the answers sound.
    await tap(...place('MusicButton'));
    await page.waitForTimeout(1500);
    const latencies = await page.evaluate(() => {
      const ctx = Module.SDL2.audioContext;
      return { state: ctx.state, rate: ctx.sampleRate, base: ctx.baseLatency, output: ctx.outputLatency };
    });
    for (let i = 0; i < kTaps; ++i) {
      await page.evaluate(() => { window.ttArmed = {}; });
      await tap(...place('Number' + (1 + (i % 20))));
      await page.waitForTimeout(1600);  // the number is said to its end
    }
    const taps = await page.evaluate(() => window.ttTaps);
    const bufferFrames = await page.evaluate(() => window.ttBufferFrames);
    return { taps, bufferFrames, ...latencies };
  } finally {
    await done();
  }
}

async function main() {
  const cold = [];
  for (let i = 0; i < 3; ++i) cold.push(await firstFrameCold());
  console.log('first frame from a cold cache: median ' + Math.round(median(cold)) + ' ms (' + cold.map(Math.round).join(', ') + ' ms)');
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
    ' ms into its buffer');
  console.log('audio context: ' + m.rate + ' Hz, ' + m.state + ', baseLatency ' + round(1000 * (m.base || 0)) + ' ms, outputLatency ' +
    round(1000 * (m.output || 0)) + ' ms; script processor buffer ' + m.bufferFrames + ' frames (' + round(nodeMs) + ' ms)');
  console.log('touch to first sound sample at the output (estimate): median ' + round(median(heard)) + ' ms');
}

main().catch((e) => {
  console.error('FAILED: ' + e.message);
  process.exit(1);
});
