// The page's side of the console in a web page (an Emscripten JavaScript
// library, linked with console_web.cpp).
//
// Every byte for the terminal (standard output, standard error, direct text)
// is gathered here and handed to the page's Module.terminalWrite(bytes) when
// the program lets the page run: at most every kYieldMs of computing, the
// output and the key test unwind the program (Asyncify), give the page one turn
// of its event loop, and carry on where they were. Module.keyWaiting() is the
// page's answer to "a key is waiting". Module.showConsole() hands over what is
// still gathered, for the end of a run.
mergeInto(LibraryManager.library, {
  $webConsole__postset:
    "Module['stdout'] = webConsole.put; Module['stderr'] = webConsole.put; " +
    "Module['showConsole'] = webConsole.show;",
  $webConsole: {
    kYieldMs: 16,
    bytes: null,  // made on the first byte (a value here would be written out whole)
    count: 0,
    lastTurn: 0,
    channel: null,
    waiting: null,
    heapRefused: false,  // once true, no pause starts (emscripten_resize_heap)

    // Gathers one byte for the terminal.
    put: function(byte) {
      if (!webConsole.bytes) webConsole.bytes = new Uint8Array(1 << 16);
      if (webConsole.count === webConsole.bytes.length) webConsole.show();
      webConsole.bytes[webConsole.count++] = byte;
    },

    // Hands what is gathered to the page's terminal.
    show: function() {
      if (webConsole.count === 0) return;
      var shown = webConsole.bytes.slice(0, webConsole.count);
      webConsole.count = 0;
      Module['terminalWrite'](shown);
    },

    // Lets the page run its pending tasks (the terminal's parsing and drawing
    // among them, which are timers too), then calls `done`: by a timer set
    // from a message to itself, since a timer set from a timer, nested five
    // deep, waits 4 ms at least.
    nextTurn: function(done) {
      if (!webConsole.channel) {
        webConsole.channel = new MessageChannel();
        webConsole.channel.port1.onmessage = function() {
          setTimeout(function() {
            webConsole.lastTurn = performance.now();
            var wake = webConsole.waiting;
            webConsole.waiting = null;
            wake();
          }, 0);
        };
      }
      webConsole.waiting = done;
      webConsole.channel.port2.postMessage(0);
    },

    // Called first by an import listed in ASYNCIFY_IMPORTS. When the page is
    // due a turn, starts unwinding the program and returns true: the import
    // then returns at once, having done nothing, and is called again with the
    // same arguments once the page has had its turn (then this returns false).
    pauseIfDue: function() {
      if (Asyncify.state === Asyncify.State.Normal && (webConsole.heapRefused ||
          performance.now() - webConsole.lastTurn < webConsole.kYieldMs)) {
        return false;
      }
      Asyncify.handleSleep(function(wakeUp) {
        webConsole.show();
        webConsole.nextTurn(wakeUp);
      });
      return Asyncify.state === Asyncify.State.Unwinding;
    },
  },

  web_console_write__deps: ['$webConsole'],
  web_console_write: function(text, length) {
    if (webConsole.pauseIfDue()) return;
    for (var i = 0; i < length; i++) webConsole.put(HEAPU8[text + i]);
  },

  web_console_key_waiting__deps: ['$webConsole'],
  web_console_key_waiting: function() {
    if (webConsole.pauseIfDue()) return 0;
    return Module['keyWaiting']() ? 1 : 0;
  },

  // Writing to a descriptor, as the C library's own, but letting the page run
  // first when it is due a turn and the bytes go to the terminal. The one
  // place where the page relies on Emscripten's internals: this is
  // Emscripten's fd_write (src/library_wasi.js), whose body is its own
  // SYSCALLS.getStreamFromFD and SYSCALLS.doWritev, with the pause put first;
  // the test console.web_write_path holds Emscripten's to that. (Module.stdout,
  // which Emscripten documents, is called with each byte from inside this
  // write, once the write has begun: too late for a pause.)
  fd_write__deps: ['$webConsole', '$SYSCALLS', '$FS'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    if ((fd === 1 || fd === 2) && webConsole.pauseIfDue()) return 0;
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      HEAP32[pnum >> 2] = SYSCALLS.doWritev(stream, iov, iovcnt);
      return 0;
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});

// The heap's growth, the C library's own, noting a refusal: a program whose
// heap refused goes its way out by the library's out-of-memory path, which the
// page's build leaves without the pauses' instrumentation (web/CMakeLists.txt).
mergeInto(LibraryManager.library, {
  $webGrowHeap: LibraryManager.library.emscripten_resize_heap,
  $webGrowHeap__deps: LibraryManager.library.emscripten_resize_heap__deps,
  emscripten_resize_heap__deps: ['$webGrowHeap', '$webConsole'],
  emscripten_resize_heap: function(requestedSize) {
    if (webGrowHeap(requestedSize)) return true;
    webConsole.heapRefused = true;
    return false;
  },
});
