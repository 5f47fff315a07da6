// The text console in a web page (WebAssembly): an 80 x 25 terminal the page
// draws.
//
// The console is the page's terminal, always there. Standard output and
// standard error are shown on it too, so direct text and screen control only
// need standard output flushed first to keep to the one cursor. The page's side
// (console_web.js) gathers the bytes, hands them to the terminal and, every few
// milliseconds of computing, lets the page run a turn of its event loop, in the
// output and in the key test, so the program's text shows as it is printed and
// a key press is seen. A key press is only noted: it is never read nor echoed.
// The output files live in the page's memory, offered for download at the end.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"

// The page's side, in console_web.js.
extern "C" {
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

// ---- Output files -------------------------------------------------------------
//
// The files are the page's, in memory, written by one program at a time: there
// is no other copy to lock out.

namespace {

int open_error = 0;  // the errno of the last open_exclusive that failed

// Cuts the file `name` back to just after its last "\n".
bool cut_to_last_line(const char* name) {
    std::FILE* reader = std::fopen(name, "rb");
    if (reader == nullptr) return false;
    std::string text;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, reader)) > 0) text.append(block, got);
    std::fclose(reader);
    const std::size_t last = text.rfind('\n');
    const std::size_t keep = last == std::string::npos ? 0 : last + 1;
    return keep == text.size() || truncate(name, static_cast<off_t>(keep)) == 0;
}

}  // namespace

OpenResult open_exclusive(const char* name, std::FILE** file) {
    *file = std::fopen(name, "w");
    if (*file != nullptr) return OpenResult::opened;
    open_error = errno;
    return OpenResult::failed;
}

const char* failure_reason() {
    return std::strerror(open_error);
}

bool close_cut_back(std::FILE* f, const char* name) {
    std::fclose(f);
    return cut_to_last_line(name);
}

}  // namespace console
