// Every screen runs the same in the page as on the desktop: one fixed script of driver commands per
// screen (screen_scripts.json) goes once to the desktop program's --headless driver and once to the
// same driver compiled into the page (Module.ttCommand), with the same seed and clock; the answers
// and the traces must agree line by line and event by event.
// Usage: node same_trace_test.js URL DESKTOP_PROGRAM DESKTOP_CONTENT OUTDIR  (playwright-core on NODE_PATH)
'use strict';
const { chromium } = require('playwright-core');
const { execSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const os = require('os');

const [url, program, content, outDir] = process.argv.slice(2);
const kSeed = 1;
const kClock = '2024-03-05T09:30:00Z';
const kTimeoutMs = 60000;
const scripts = JSON.parse(fs.readFileSync(path.join(__dirname, 'screen_scripts.json'), 'utf8'));
const screens = Object.keys(scripts).filter((name) => name !== '_');

// Each run's store has its own path: the one place where a line may name where it runs.
const kStoreMark = '<store>';
function normalise(line, storePath) {
  return line.split(storePath).join(kStoreMark);
}

// The page keeps no drawings (a browser has no pictures folder): the desktop's saves are left out.
const kDesktopOnly = /"ev":"drawing"/;

function runDesktop(screen, work) {
  const store = path.join(work, screen + '.sqlite3');
  const tracePath = path.join(work, screen + '.trace.jsonl');
  const run = spawnSync(program, ['--headless', '--content', content, '--prefs', store, '--seed', String(kSeed),
    '--clock', kClock, '--scene', screen, '--trace', tracePath, '--script', '-'],
  { input: scripts[screen].join('\n') + '\nquit\n', encoding: 'utf8', timeout: kTimeoutMs, env: { ...process.env, TZ: 'UTC' } });
  if (run.status !== 0) throw new Error('the desktop program ended with ' + run.status + ' on ' + screen + ': ' + run.stderr);
  return {
    answers: run.stdout.split('\n').filter((l) => l !== '').map((l) => normalise(l, store)),
    trace: fs.readFileSync(tracePath, 'utf8').split('\n').filter((l) => l !== '' && !kDesktopOnly.test(l))
      .map((l) => normalise(l, store)),
  };
}

async function runPage(page, screen) {
  const store = '/tmp/tumbletally.sqlite3';
  const query = new URLSearchParams({ headless: '', trace: '', seed: String(kSeed), clock: kClock, scene: screen });
  await page.goto(url + '?' + query.toString());
  await page.waitForFunction(() => window.ttDriverReady === true, null, { timeout: kTimeoutMs });
  const answers = await page.evaluate((lines) => lines.map((line) => Module.ttCommand(line)).filter((a) => a !== ''),
    scripts[screen].concat(['quit']));
  const trace = await page.evaluate(() => window.ttOutput.slice());
  return { answers: answers.map((l) => normalise(l, store)), trace: trace.map((l) => normalise(l, store)) };
}

// The first lines where two lists part, with a few lines of context, or null when they agree.
function firstDifference(want, got) {
  const n = Math.max(want.length, got.length);
  for (let i = 0; i < n; ++i) {
    if (want[i] === got[i]) continue;
    const from = Math.max(0, i - 2);
    return 'at line ' + (i + 1) + ' of ' + want.length + ' (desktop) / ' + got.length + ' (page):\n' +
      '  desktop: ' + want.slice(from, i + 3).join('\n           ') + '\n' +
      '  page:    ' + got.slice(from, i + 3).join('\n           ');
  }
  return null;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-same-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const browser = await chromium.launch({ executablePath, args, headless: true });
  let failures = 0;
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    for (const screen of screens) {
      const desktop = runDesktop(screen, work);
      const web = await runPage(page, screen);
      fs.writeFileSync(path.join(outDir, 'same-' + screen + '.desktop.jsonl'), desktop.trace.join('\n') + '\n');
      fs.writeFileSync(path.join(outDir, 'same-' + screen + '.page.jsonl'), web.trace.join('\n') + '\n');
      const problems = [];
      const refused = desktop.answers.filter((a) => !a.startsWith('ok'));
      if (refused.length) problems.push('the script is refused on the desktop: ' + refused.join('; '));
      if (desktop.trace.length < 10) problems.push('the desktop trace holds only ' + desktop.trace.length + ' events');
      const answers = firstDifference(desktop.answers, web.answers);
      if (answers) problems.push('the answers differ ' + answers);
      const trace = firstDifference(desktop.trace, web.trace);
      if (trace) problems.push('the traces differ ' + trace);
      if (errors.length) problems.push('the page threw: ' + errors.splice(0).join('; '));
      if (problems.length) {
        failures += 1;
        console.error('FAILED: ' + screen + ': ' + problems.join('\n'));
      } else {
        console.log('ok: ' + screen + ': ' + desktop.answers.length + ' answers and ' + desktop.trace.length + ' events the same');
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failures) {
    console.error('FAILED: ' + failures + ' of ' + screens.length + ' screens run differently in the page');
    process.exit(1);
  }
}

main().catch((e) => {
  console.error('FAILED: ' + e.message);
  process.exit(1);
});
