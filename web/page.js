// The page: six buttons, each running one program of the suite (built to
// WebAssembly, one ES module and one .wasm each) on an 80 x 25 terminal drawn
// by xterm.js. A run clears the terminal, runs the program in a Web Worker of
// its own (runner.js), draws the text it posts as it comes, shows its exit
// status, and offers the files it wrote for download, byte for byte.
//
// A key typed into the terminal during a run is the console's "a key is
// waiting" from then on: never read, never echoed. Test option (the browser
// tests only): ?clock=SECONDS stands the programs' calendar clock still.

// The upper half of code page 852, the console's: 0x80 ... 0xFF.
const kCodePage852 =
  '\u00c7\u00fc\u00e9\u00e2\u00e4\u016f\u0107\u00e7\u0142\u00eb\u0150\u0151\u00ee\u0179\u00c4\u0106' +
  '\u00c9\u0139\u013a\u00f4\u00f6\u013d\u013e\u015a\u015b\u00d6\u00dc\u0164\u0165\u0141\u00d7\u010d' +
  '\u00e1\u00ed\u00f3\u00fa\u0104\u0105\u017d\u017e\u0118\u0119\u00ac\u017a\u010c\u015f\u00ab\u00bb' +
  '\u2591\u2592\u2593\u2502\u2524\u00c1\u00c2\u011a\u015e\u2563\u2551\u2557\u255d\u017b\u017c\u2510' +
  '\u2514\u2534\u252c\u251c\u2500\u253c\u0102\u0103\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u00a4' +
  '\u0111\u0110\u010e\u00cb\u010f\u0147\u00cd\u00ce\u011b\u2518\u250c\u2588\u2584\u0162\u016e\u2580' +
  '\u00d3\u00df\u00d4\u0143\u0144\u0148\u0160\u0161\u0154\u00da\u0155\u0170\u00fd\u00dd\u0163\u00b4' +
  '\u00ad\u02dd\u02db\u02c7\u02d8\u00a7\u00f7\u00b8\u00b0\u00a8\u02d9\u0171\u0158\u0159\u25a0\u00a0';

// The terminal's text of `bytes`: ASCII as it is, the upper half as code page 852.
function decode(bytes) {
  let text = '';
  for (const byte of bytes) text += byte < 0x80 ? String.fromCharCode(byte) : kCodePage852[byte - 0x80];
  return text;
}

const term = new Terminal({ cols: 80, rows: 25, convertEol: true, scrollback: 1000 });
term.open(document.getElementById('terminal'));
window.term = term;  // the browser tests read the screen through its buffer
window.terminalText = decode;  // and try its decoding

const status = document.getElementById('status');
const downloads = document.getElementById('downloads');
const buttons = [...document.querySelectorAll('button[data-program]')];
const pinnedClock = new URLSearchParams(location.search).get('clock');
let running = false;

// Each program's compiled WebAssembly, by name: compiled on its first run
// only, so that a run after the first starts on the code the browser has
// optimised by then. A compiled module is posted to each run's worker.
const compiled = new Map();

// The compiled WebAssembly of `name`.wasm.
function compile(name) {
  if (!compiled.has(name)) compiled.set(name, WebAssembly.compileStreaming(fetch(name + '.wasm')));
  return compiled.get(name).catch((error) => {
    compiled.delete(name);
    throw error;
  });
}

// Each run has a worker of its own (runner.js), made ahead while the page is
// idle so that a run does not wait for one to start.
let spareWorker = null;
function readyWorker() {
  if (!spareWorker) spareWorker = new Worker('runner.js', { type: 'module' });
}
function takeWorker() {
  readyWorker();
  const worker = spareWorker;
  spareWorker = null;
  return worker;
}

// The key flag the running program reads (runner.js), in memory shared with
// its worker: 1 once a key was typed into the terminal during the run.
let keyFlag = null;

term.onData(() => {
  if (running) Atomics.store(keyFlag, 0, 1);
});

// A link that downloads `bytes` as the file `name`.
function downloadLink(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  link.textContent = name + ' (' + bytes.length + ' bytes)';
  return link;
}

// Runs `name` to its end in `worker`, its text drawn on the terminal as it
// comes; how it ended: { exitStatus, files }.
function runInWorker(worker, name, code) {
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (data.text) term.write(decode(data.text));
      else if (data.failed) reject(new Error(data.failed));
      else resolve(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || 'the worker could not be started'));
    };
    worker.onmessageerror = () => reject(new Error('a message from the worker could not be read'));
    const clock = pinnedClock === null ? null : Number(pinnedClock);
    worker.postMessage({ name, code, key: keyFlag, clock });
  });
}

// Runs the program `name` on the cleared terminal, then shows how it ended.
async function run(name) {
  if (running) return;
  running = true;
  Atomics.store(keyFlag, 0, 0);
  for (const button of buttons) button.disabled = true;
  downloads.textContent = '';
  status.textContent = name + ' is running';
  status.dataset.state = 'running';
  status.dataset.runs = String(Number(status.dataset.runs || 0) + 1);
  term.reset();
  term.focus();
  const started = performance.now();
  let worker = null;
  try {
    const code = await compile(name);
    worker = takeWorker();
    const { exitStatus, files } = await runInWorker(worker, name, code);
    await new Promise((done) => term.write('', done));
    status.dataset.seconds = ((performance.now() - started) / 1000).toFixed(3);
    for (const file of files) downloads.append(downloadLink(file.name, file.bytes), ' ');
    status.textContent = name + ' ended with exit status ' + exitStatus;
    status.dataset.exitStatus = String(exitStatus);
    status.dataset.state = 'ended';
  } catch (error) {
    status.textContent = name + ' failed: ' + error;
    status.dataset.state = 'failed';
    throw error;
  } finally {
    worker?.terminate();
    readyWorker();
    running = false;
    for (const button of buttons) button.disabled = false;
  }
}

if (window.crossOriginIsolated) {
  keyFlag = new Int32Array(new SharedArrayBuffer(4));
  readyWorker();
  for (const button of buttons) button.addEventListener('click', () => run(button.dataset.program));
  status.textContent = 'ready';
  status.dataset.state = 'ready';
} else {
  // The key flag is shared memory, which a browser gives only to a page that
  // is cross-origin isolated: served with the headers below (docs/web.md).
  for (const button of buttons) button.disabled = true;
  status.textContent = 'This page needs to be served with the headers ' +
    '"Cross-Origin-Opener-Policy: same-origin" and "Cross-Origin-Embedder-Policy: require-corp".';
  status.dataset.state = 'not isolated';
}
