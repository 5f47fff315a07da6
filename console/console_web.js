// The page's side of the console in a web page (an Emscripten JavaScript
// library, linked with console_web.cpp).
//
// The program runs straight through in a Web Worker of its own
// (web/runner.js). Every byte for the terminal (standard output, standard
// error, direct text) is gathered here and handed in batches to
// Module.terminalWrite(bytes), which posts them to the page: a batch goes as
// soon as kBatchMs have passed since the last one (so a byte after a quiet
// spell goes at once), when kBatchBytes are gathered, or at the key test once
// it is due; Module.showConsole() hands over what is still gathered, for the
// end of a run. Module.keyWaiting() is the page's answer to "a key is
// waiting", a flag the page sets in memory the two share.
mergeInto(LibraryManager.library, {
  $webConsole__postset:
    "Module['stdout'] = webConsole.put; Module['stderr'] = webConsole.put; " +
    "Module['showConsole'] = webConsole.show;",
  $webConsole: {
    kBatchMs: 8,
    kBatchBytes: 1 << 14,
    bytes: null,  // made on the first byte (a value here would be written out whole)
    count: 0,
    lastShown: 0,

    // Gathers one byte for the terminal; hands the batch over when it is due.
    put: function(byte) {
      if (!webConsole.bytes) webConsole.bytes = new Uint8Array(webConsole.kBatchBytes);
      webConsole.bytes[webConsole.count++] = byte;
      if (webConsole.count === webConsole.kBatchBytes ||
          performance.now() - webConsole.lastShown >= webConsole.kBatchMs) {
        webConsole.show();
      }
    },

    // Hands what is gathered to the page's terminal.
    show: function() {
      webConsole.lastShown = performance.now();
      if (webConsole.count === 0) return;
      var shown = webConsole.bytes.slice(0, webConsole.count);
      webConsole.count = 0;
      Module['terminalWrite'](shown);
    },
  },

  web_console_start__deps: ['$webConsole'],
  web_console_start: function() {},

  web_console_write__deps: ['$webConsole'],
  web_console_write: function(text, length) {
    for (var i = 0; i < length; i++) webConsole.put(HEAPU8[text + i]);
  },

  web_console_key_waiting__deps: ['$webConsole'],
  web_console_key_waiting: function() {
    if (webConsole.count !== 0 && performance.now() - webConsole.lastShown >= webConsole.kBatchMs) {
      webConsole.show();
    }
    return Module['keyWaiting']() ? 1 : 0;
  },
});
