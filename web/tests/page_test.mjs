// The page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, the page served by web/serve.py on a free local port. Each
// program's run is compared with the native program's, as native_screens
// recorded it in a terminal of 80 x 25: the final screen (read through
// xterm.js's buffer), the cursor, the exit status shown and every output file,
// downloaded byte for byte. A key typed into the terminal ends tessik's
// listing and ravelo's run; the text shows as it is printed; the page loads
// and runs with no console error and no failed request. A screenshot of each
// final screen goes to the screens folder.
//
// Usage: node page_test.mjs --page DIR --native DIR --modules DIR --screens DIR
//        [--bench FILE [--runs N] [--bench-native PROGRAM]] [--profile FILE]
//   --page     the built page (build/web/page)
//   --native   what native_screens wrote
//   --modules  the node_modules folder holding puppeteer-core
//   --bench    times ravelo's full run in the page instead, N times (5 unless
//              --runs), and writes the seconds of each run to FILE, one line
//              a run; with --bench-native, each line has the seconds of a run
//              of PROGRAM (native ravelo) after it, run in turn with the page's
//   --profile  runs ravelo once in the page under Chromium's sampling profiler
//              (in the run's worker) and writes the functions that took the
//              most time to FILE
// Ends with status 0 when every test passed, 1 otherwise.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const kChromium = '/usr/bin/chromium';
// The second the clock stands at in the native test builds (console/tests/pinned_generator.h).
const kStandingSecond = 1000000000;
// The tests' time scale (SUITE_TIME_SCALE, a positive number; 1 when missing or
// not such a number): every time limit below is multiplied by it.
const kTimeScale = ((scale) => (Number.isFinite(scale) && scale > 0 ? scale : 1))(
  Number(process.env.SUITE_TIME_SCALE));
// Longest pause allowed between two showings of the program's text, and
// between two ticks of a 5 ms timer on the page while a program runs: for 90 %
// of them, since on a loaded machine the browser itself is held up now and then.
const kLongestPauseMs = 50 * kTimeScale;

function parseArgs(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error('bad argument ' + argv[i]);
    options[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of ['page', 'modules']) {
    if (!options[name]) throw new Error('--' + name + ' is needed');
  }
  return options;
}

// ---- The server and the browser, stopped on every way out -------------------

const cleanups = [];
function cleanUp() {
  while (cleanups.length) {
    try {
      cleanups.pop()();
    } catch {}
  }
}
process.on('exit', cleanUp);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    cleanUp();
    process.exit(128 + os.constants.signals[signal]);
  });
}

// Starts web/serve.py on a free port; its address.
async function startServer(folder) {
  const server = spawn('python3', [path.join(here, '..', 'serve.py'), folder, '0'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  cleanups.push(() => server.kill('SIGTERM'));
  const lines = readline.createInterface({ input: server.stdout });
  const address = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error('serve.py ended with status ' + code)));
  });
  return address;
}

// Starts Python's own static file server on `folder`, which sends no
// cross-origin isolation headers; its address.
async function startPlainServer(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
    '--directory', folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  cleanups.push(() => server.kill('SIGTERM'));
  const lines = readline.createInterface({ input: server.stdout });
  return new Promise((resolve, reject) => {
    lines.on('line', (line) => {
      const address = line.match(/\((http:\/\/[^)]*)\)/);
      if (address) resolve(address[1]);
    });
    server.once('exit', (code) => reject(new Error('http.server ended with status ' + code)));
  });
}

async function startBrowser(puppeteer) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suite-chromium-'));
  cleanups.push(() => fs.rmSync(profile, { recursive: true, force: true }));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--user-data-dir=' + profile,
    '--window-size=900,900'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: kChromium, ignoreDefaultArgs: true, args,
    timeout: 30000 * kTimeScale });
  cleanups.push(() => browser.process()?.kill('SIGKILL'));
  return browser;
}

// ---- The page ---------------------------------------------------------------

// Opens the page with the clock standing still; every console error, page
// error and failed request is noted in `problems`.
async function openPage(browser, address, problems, downloadDir) {
  const page = await browser.newPage();
  page.setDefaultTimeout(30000 * kTimeScale);  // puppeteer's own 30 s, scaled
  await page.setViewport({ width: 900, height: 860 });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      problems.push('console ' + message.type() + ': ' + message.text());
    }
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) =>
    problems.push('request failed: ' + request.url() + ' ' + request.failure()?.errorText));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push('request ' + response.status() + ': ' + response.url());
  });
  const session = await page.createCDPSession();
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') downloadsCompleted += 1;
  });
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloadDir, eventsEnabled: true });
  await page.goto(address + '?clock=' + kStandingSecond, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'ready');
  return page;
}

// Starts `name` by its button (a key typed at once with `keyTyped`), the
// page's pauses watched from then on.
async function start(page, name, { keyTyped = false } = {}) {
  await page.evaluate(() => {
    const watch = { lastTick: performance.now(), ticks: [], shows: [] };
    window.watch = watch;
    clearInterval(window.ticker);
    window.ticker = setInterval(() => {
      const now = performance.now();
      if (watch.shows.length > 0) watch.ticks.push(now - watch.lastTick);
      watch.lastTick = now;
    }, 5);
    window.renders?.dispose();
    // From the first text shown on: loading the program is not part of its run.
    window.renders = window.term.onRender(() => {
      const now = performance.now();
      watch.shows.push(now);
    });
  });
  const runs = await page.$eval('#status', (status) => Number(status.dataset.runs || 0));
  if (keyTyped) {
    // The click starts the run, and the key goes into the terminal in the same
    // task, before the program's first step: waiting at its first look, as a
    // key typed ahead on a terminal is, however busy the machine.
    await page.evaluate((program) => {
      document.querySelector('button[data-program="' + program + '"]').click();
      window.term.input('x');
    }, name);
  } else {
    await page.click('button[data-program="' + name + '"]');
  }
  await page.waitForFunction((before) => Number(document.getElementById('status').dataset.runs) > before,
    {}, runs);
}

// Waits for the run to end; the exit status the page shows and the run's seconds.
async function ended(page) {
  await page.waitForFunction(() => document.getElementById('status').dataset.state !== 'running',
    { timeout: 180000 * kTimeScale, polling: 50 });
  return page.evaluate(() => {
    clearInterval(window.ticker);
    const status = document.getElementById('status');
    const shows = window.watch.shows;
    const showGaps = shows.slice(1).map((at, i) => at - shows[i]);
    // The longest of `gaps`, and the longest but the 10 % longest.
    const pauses = (gaps) => {
      const sorted = [...gaps].sort((a, b) => a - b);
      return { longest: sorted.at(-1) || 0, p90: sorted[Math.floor(sorted.length * 0.9)] || 0 };
    };
    if (status.dataset.state !== 'ended') throw new Error(status.textContent);
    return {
      text: status.textContent,
      exitStatus: Number(status.dataset.exitStatus),
      seconds: Number(status.dataset.seconds),
      ticks: pauses(window.watch.ticks),
      shows: pauses(showGaps),
    };
  });
}

// The terminal's 25 rows (trailing blanks removed) and its cursor, through
// xterm.js's buffer.
function screen(page) {
  return page.evaluate(() => {
    const buffer = window.term.buffer.active;
    const rows = [];
    for (let row = 0; row < window.term.rows; row++) {
      rows.push(buffer.getLine(buffer.baseY + row).translateToString(true).replace(/ +$/, ''));
    }
    return { text: rows.join('\n') + '\n', cursor: (buffer.cursorY + 1) + ' ' + (buffer.cursorX + 1) };
  });
}

// Types a key into the terminal from within the page once a row reads `text`,
// in the task that shows the row: the key comes while the program runs on,
// however busy the machine (one pressed from here over the DevTools protocol
// may come only after the program has ended).
function typeKeyWhenShown(page, text) {
  return page.evaluate((wanted) => {
    const watch = window.term.onWriteParsed(() => {
      const buffer = window.term.buffer.active;
      for (let row = 0; row < buffer.length; row++) {
        if (buffer.getLine(row).translateToString(true) === wanted) {
          watch.dispose();
          window.term.input('x');
          return;
        }
      }
    });
  }, text);
}

// The downloads Chromium has reported completed. It reserves a download's name
// with an empty file before the bytes are there, so a file is read only after
// its download is reported completed.
let downloadsCompleted = 0;

// Downloads `file` through its link on the page into `dir`; its bytes.
async function download(page, file, dir) {
  const target = path.join(dir, file);
  fs.rmSync(target, { force: true });
  const links = await page.$$eval('#downloads a', (all) => all.map((a) => a.download));
  if (!links.includes(file)) throw new Error('no download of ' + file + ' offered (' + links + ')');
  const before = downloadsCompleted;
  await page.click('#downloads a[download="' + file + '"]');
  for (let waited = 0; waited < 20000 * kTimeScale; waited += 50) {
    if (downloadsCompleted > before && fs.existsSync(target)) return fs.readFileSync(target);
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(file + ' was not downloaded');
}

// ---- The checks ---------------------------------------------------------------

const failures = [];
let passed = 0;

function check(test, ok, detail) {
  if (ok) return true;
  failures.push(test + ': ' + detail);
  return false;
}

// Where two texts first differ, for a failure's message.
function firstDifference(got, wanted) {
  let at = 0;
  while (at < got.length && got[at] === wanted[at]) at++;
  const start = Math.max(0, at - 80);
  return 'differs at byte ' + at + ':\n  page:   ' + JSON.stringify(got.slice(start, at + 80)) +
    '\n  native: ' + JSON.stringify(wanted.slice(start, at + 80));
}

function sameText(test, what, got, wanted) {
  return check(test, got === wanted, what + ' ' + firstDifference(got, wanted));
}

function readNative(dir, name, file) {
  return fs.readFileSync(path.join(dir, name, file), 'latin1');
}

async function runTest(test, body) {
  const before = failures.length;
  try {
    await body();
  } catch (error) {
    failures.push(test + ': ' + (error.stack || error));
  }
  const ok = failures.length === before;
  if (ok) passed++;
  console.log((ok ? '[ PASS ] ' : '[ FAIL ] ') + test);
}

// One program's whole run: the screen, the cursor, the status and the files
// equal the native ones; the page paused at most kLongestPauseMs at a time.
async function wholeRun(context, name, files) {
  const { page, options, downloads } = context;
  const test = 'web.' + name + '.WholeRunAsNative';
  await start(page, name);
  if (name === 'ravelo') {
    // The tab scrolls while ravelo runs: the wheel over the page's heading.
    await page.mouse.move(450, 30);
    await page.mouse.wheel({ deltaY: 200 });
    await page.waitForFunction(() => window.scrollY > 0, { timeout: 5000 * kTimeScale });
    check(test, await page.$eval('#status', (status) => status.dataset.state === 'running'),
      'ravelo ended before the tab was scrolled');
    await page.evaluate(() => window.scrollTo(0, 0));
  }
  const result = await ended(page);
  const shown = await screen(page);
  await page.screenshot({ path: path.join(options.screens, name + '.png') });
  sameText(test, 'screen', shown.text, readNative(options.native, name, 'screen'));
  check(test, shown.cursor === readNative(options.native, name, 'cursor').trim(),
    'cursor ' + shown.cursor);
  const status = Number(readNative(options.native, name, 'status'));
  check(test, result.exitStatus === status && result.text.endsWith('exit status ' + status),
    'status shown: ' + result.text);
  for (const file of files) {
    const bytes = await download(page, file, downloads);
    sameText(test, file, bytes.toString('latin1'), readNative(options.native, name, file));
  }
  console.log('  ' + name + ': ' + result.seconds + ' s; pauses of the page ' +
    result.ticks.p90.toFixed(1) + ' ms (90 %), ' + result.ticks.longest.toFixed(1) +
    ' ms (longest); without new text ' + result.shows.p90.toFixed(1) + ' ms (90 %), ' +
    result.shows.longest.toFixed(1) + ' ms (longest)');
  // The long runs: the page keeps its timers going, and ravelo's dots, printed
  // every millisecond or so, show at once. (The other programs end within a
  // few frames, or print a line only now and then.)
  if (name === 'tessik' || name === 'ravelo') {
    check(test, result.ticks.p90 <= kLongestPauseMs, 'the page paused ' + result.ticks.p90 + ' ms');
  }
  if (name === 'ravelo') {
    check(test, result.shows.p90 <= kLongestPauseMs,
      'no new text shown for ' + result.shows.p90 + ' ms');
  }
}

// tessik, a key pressed once 7 is listed: the listing ends early, the file
// holds what was listed, the key is not echoed.
async function tessikKey(context) {
  const { page, options, downloads } = context;
  const test = 'web.tessik.KeyEndsTheListingEarly';
  await typeKeyWhenShown(page, '7');
  await start(page, 'tessik');
  const result = await ended(page);
  const shown = await screen(page);
  check(test, result.exitStatus === 0, 'status ' + result.exitStatus);
  const file = (await download(page, 'prime0.txt', downloads)).toString('latin1');
  const whole = readNative(options.native, 'tessik', 'prime0.txt');
  const lines = file.split('\n').length - 1;
  check(test, whole.startsWith(file) && lines >= 5 && lines < 96, 'file of ' + lines + ' lines');
  // The screen ends with the lines listed, the cursor's empty row below them.
  const rows = shown.text.replace(/\n+$/, '').split('\n').filter((row) => row !== '');
  const last = file.trimEnd().split('\n').slice(-rows.length);
  sameText(test, 'screen', rows.join('\n'), last.join('\n'));
  check(test, !shown.text.includes('x'), 'the key was echoed');
}

// ravelo, a key typed as it starts: the run ends at the first trial that
// passes, as the native run with a key typed ahead does (a key pressed over
// the DevTools protocol once the run is under way may come after that trial on
// a busy machine).
async function raveloKey(context) {
  const { page, options, downloads } = context;
  const test = 'web.ravelo.KeyEndsTheRunAfterAPassingTrial';
  await start(page, 'ravelo', { keyTyped: true });
  const result = await ended(page);
  const shown = await screen(page);
  sameText(test, 'screen', shown.text, readNative(options.native, 'ravelo-key', 'screen'));
  check(test, result.exitStatus === 0, 'status ' + result.exitStatus);
  const file = await download(page, 'prime3.txt', downloads);
  sameText(test, 'prime3.txt', file.toString('latin1'),
    readNative(options.native, 'ravelo-key', 'prime3.txt'));
}

// The wall seconds of one run of `program`, detached from any terminal (in a
// session of its own), its standard streams on /dev/null, in a scratch folder.
async function nativeRun(program) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'suite-native-'));
  try {
    const began = process.hrtime.bigint();
    const child = spawn(path.resolve(program), [], { cwd: folder, detached: true, stdio: 'ignore' });
    const code = await new Promise((resolve, reject) => {
      child.once('error', reject);
      child.once('exit', resolve);
    });
    const seconds = Number(process.hrtime.bigint() - began) / 1e9;
    if (code !== 0) throw new Error(program + ' ended with status ' + code);
    return seconds.toFixed(3);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// ravelo's full run in the page under Chromium's sampling profiler, in the
// worker it runs in; a table of
// the functions by their own time (the samples' share), longest first.
async function profileRun(page) {
  // The program runs in the worker the page keeps ready for the next run.
  const worker = page.workers()[0] ?? await new Promise((found) => page.once('workercreated', found));
  const session = worker.client;
  // The page ends a run's worker once the run has ended: held until the
  // profile is read.
  await page.evaluate(() => {
    window.endWorker = Worker.prototype.terminate;
    Worker.prototype.terminate = function() {
      window.heldWorker = this;
    };
  });
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 100 });
  await session.send('Profiler.start');
  await start(page, 'ravelo');
  const { seconds } = await ended(page);
  const { profile } = await session.send('Profiler.stop');
  await page.evaluate(() => window.endWorker.call(window.heldWorker));
  const own = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const deltas = profile.timeDeltas;
  let total = 0;
  profile.samples.forEach((id, i) => {
    const frame = byId.get(id).callFrame;
    const name = (frame.functionName || '(anonymous)') + ' ' + path.basename(frame.url || '');
    const ms = (deltas[i + 1] ?? 0) / 1000;
    own.set(name.trim(), (own.get(name.trim()) || 0) + ms);
    total += ms;
  });
  const rows = [...own].sort((a, b) => b[1] - a[1]).slice(0, 15);
  return 'run ' + seconds.toFixed(3) + ' s, profiled ' + (total / 1000).toFixed(3) + ' s\n' +
    rows.map(([name, ms]) => (100 * ms / total).toFixed(1).padStart(5) + ' %  ' +
      ms.toFixed(0).padStart(6) + ' ms  ' + name).join('\n') + '\n';
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const require = createRequire(path.join(path.resolve(options.modules), 'resolver.js'));
  const puppeteer = require('puppeteer-core');
  const address = await startServer(path.resolve(options.page));
  const browser = await startBrowser(puppeteer);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'suite-downloads-'));
  cleanups.push(() => fs.rmSync(downloads, { recursive: true, force: true }));
  const problems = [];
  const page = await openPage(browser, address, problems, downloads);
  const context = { page, options, downloads };

  if (options.bench) {
    const lines = [];
    for (let run = 0; run < Number(options.runs || 5); run++) {
      await start(page, 'ravelo');
      const result = await ended(page);
      if (result.exitStatus !== 0) throw new Error('ravelo ended with status ' + result.exitStatus);
      const inPage = result.seconds;
      lines.push(inPage + (options['bench-native'] ? ' ' + await nativeRun(options['bench-native']) : ''));
    }
    fs.writeFileSync(options.bench, lines.join('\n') + '\n');
    return problems.length === 0;
  }
  if (options.profile) {
    fs.writeFileSync(options.profile, await profileRun(page));
    return problems.length === 0;
  }

  fs.mkdirSync(options.screens, { recursive: true });
  const files = { skelda: ['prime.txt'], tessik: ['prime0.txt'], ravelo: ['prime3.txt'] };
  for (const name of ['quenby', 'lumbra', 'skelda', 'mordan', 'tessik', 'ravelo']) {
    await runTest('web.' + name + '.WholeRunAsNative', () => wholeRun(context, name, files[name] || []));
  }
  await runTest('web.tessik.KeyEndsTheListingEarly', () => tessikKey(context));
  await runTest('web.ravelo.KeyEndsTheRunAfterAPassingTrial', () => raveloKey(context));
  // The out-of-memory message's byte 0xD8 is "ě" on the screen (code page
  // 852, by hand from its table), the rest of the message ASCII as it is.
  await runTest('web.page.ScreenShowsCodePage852', async () => {
    const shown = await page.evaluate(() =>
      window.terminalText(new Uint8Array([0x70, 0x61, 0x6d, 0xd8, 0x74, 0x69, 0x0a])));
    check('web.page.ScreenShowsCodePage852', shown === 'pam\u011bti\n', JSON.stringify(shown));
  });
  // Served without the cross-origin isolation headers, the page runs nothing
  // and says which headers it needs.
  await runTest('web.page.SaysItNeedsCrossOriginIsolation', async () => {
    const test = 'web.page.SaysItNeedsCrossOriginIsolation';
    const plain = await browser.newPage();
    await plain.goto(await startPlainServer(path.resolve(options.page)), { waitUntil: 'load' });
    await plain.waitForFunction(() => document.getElementById('status').dataset.state !== undefined);
    const shown = await plain.evaluate(() => ({
      state: document.getElementById('status').dataset.state,
      text: document.getElementById('status').textContent,
      enabled: [...document.querySelectorAll('button[data-program]')].filter((b) => !b.disabled).length,
    }));
    check(test, shown.state === 'not isolated', 'state ' + shown.state);
    check(test, shown.text.includes('"Cross-Origin-Opener-Policy: same-origin"') &&
      shown.text.includes('"Cross-Origin-Embedder-Policy: require-corp"'), 'status: ' + shown.text);
    check(test, shown.enabled === 0, shown.enabled + ' buttons enabled');
    await plain.close();
  });
  await runTest('web.page.NoConsoleErrorNorFailedRequest', async () => {
    check('web.page.NoConsoleErrorNorFailedRequest', problems.length === 0, problems.join('\n  '));
  });
  for (const failure of failures) console.log('\n' + failure);
  console.log('\n' + passed + ' of ' + (passed + new Set(failures.map((f) => f.split(':')[0])).size) +
    ' browser tests passed');
  return failures.length === 0;
}

main().then((ok) => {
  cleanUp();
  process.exit(ok ? 0 : 1);
}, (error) => {
  console.error(error.stack || error);
  cleanUp();
  process.exit(1);
});
