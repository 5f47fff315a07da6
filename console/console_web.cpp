// The text console in a web page (WebAssembly): an 80 x 25 terminal the page
// draws.
//
// The console is the page's terminal, always there. Standard output and
// standard error are shown on it too, so direct text and screen control only
// need standard output flushed first to keep to the one cursor. The program
// runs straight through in a Web Worker of its own; the page's side
// (console_web.js) gathers the bytes and posts them to the page's terminal in
// batches a few milliseconds apart, so the program's text shows as it is
// printed. The key test reads a flag the page sets when a key is pressed: a
// key press is only noted, never read nor echoed.
// The output files live in the page's memory, offered for download at the end;
// they are written as on POSIX (output_files_posix.cpp).
#include <cstdio>
#include <cstring>

#include "console/console.h"

// The page's side, in console_web.js.
extern "C" {
// Links the page's side in, which takes standard output and standard error
// from the start, for a program that prints by stdio alone too.
void web_console_start();
// Shows `length` bytes of `text` on the terminal, after what was written before.
void web_console_write(const char* text, std::size_t length);
// 1 when a key was pressed in the terminal during the run, else 0.
int web_console_key_waiting();
}

namespace console {
namespace {

// Writes `text` to the terminal, after what standard output still holds.
void to_terminal(const char* text) {
    std::fflush(stdout);
    web_console_write(text, std::strlen(text));
}

}  // namespace

void start() {
    // Standard output is the page's terminal: unbuffered, as on a terminal.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    web_console_start();
}

void clear_screen() {
    to_terminal("\x1b[H\x1b[2J");
}

void move_cursor(int column, int row) {
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
    to_terminal(sequence);
}

void write_direct(const char* text) {
    to_terminal(text);
}

void watch_keys() {
    // The page's terminal has no line modes to switch: a key is never echoed.
}

bool key_waiting() {
    return web_console_key_waiting() != 0;
}

}  // namespace console
