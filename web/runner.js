// One run of one program, in a dedicated Web Worker (an ES module worker) the
// page makes for it: the program runs straight through here, never pausing,
// while the page draws its text.
//
// The page posts one message: { name, code, key, clock } — the program's name
// (its ES module is ./NAME.js), its compiled WebAssembly.Module, an Int32Array
// on a SharedArrayBuffer whose element 0 the page sets to 1 when a key is
// pressed, and the second the calendar clock stands at (null: the real clock).
// The worker answers with messages the page reads in order:
//   { text: Uint8Array }             bytes for the terminal, in batches
//   { exitStatus, files: [{ name, bytes }] }  the run's end and every file
//                                    the program left in its folder
//   { failed: String }               the run could not be made

// Runs main() of `module` to its end; its exit status.
function runMain(module) {
  try {
    return module.ccall('main', 'number', ['number', 'number'], [0, 0]);
  } catch (e) {
    if (e && e.name === 'ExitStatus') return e.status;
    throw e;
  }
}

// Every file in the program's folder, as { name, bytes }.
function filesOf(fs) {
  const folder = fs.cwd();
  const files = [];
  for (const name of fs.readdir(folder)) {
    const path = folder + '/' + name;
    if (name === '.' || name === '..' || !fs.isFile(fs.stat(path).mode)) continue;
    files.push({ name, bytes: fs.readFile(path) });
  }
  return files;
}

async function run({ name, code, key, clock }) {
  const { default: create } = await import('./' + name + '.js');
  const options = {
    noInitialRun: true,
    terminalWrite: (bytes) => postMessage({ text: bytes }, [bytes.buffer]),
    keyWaiting: () => Atomics.load(key, 0) !== 0,
    instantiateWasm: (imports, receive) => {
      if (clock !== null) {
        imports.env.time = (at) => {
          if (at) options.HEAP32[at >> 2] = clock;
          return clock;
        };
      }
      WebAssembly.instantiate(code, imports).then(receive, (error) => failed(error));
      return {};
    },
  };
  let failed;
  const failure = new Promise((resolve, reject) => {
    failed = reject;
  });
  const module = await Promise.race([create(options), failure]);
  const exitStatus = runMain(module);
  module.showConsole();
  const files = filesOf(module.FS);
  postMessage({ exitStatus, files }, files.map((file) => file.bytes.buffer));
}

onmessage = (event) => {
  onmessage = null;
  run(event.data).catch((error) => postMessage({ failed: String(error && error.stack || error) }));
};
