// The text console and the clock-seeded generator shared by the six programs.
//
// The console is the process's controlling terminal (/dev/tty), not standard
// output: screen control and direct text go there, so a redirected standard
// output never receives an escape sequence. Without a controlling terminal the
// screen calls do nothing, direct text falls back to standard output and no key
// is ever waiting.
#pragma once

#include <cstdint>

namespace console {

// Prepares standard output before the first output: unbuffered when it is a
// terminal, fully buffered otherwise. A closed standard descriptor (0, 1 or 2)
// is opened on /dev/null, so that no file the program opens can take its place.
// Every program calls it first.
void start();

// The exit status of a normal end: 0 when all standard output was delivered,
// else 1 after one line on standard error. Every program ends with it.
int finish();

// Clears the whole screen and puts the cursor at column 1, row 1.
void clear_screen();

// Places the cursor at `column`, `row`, both counted from 1.
void move_cursor(int column, int row);

// Writes `text` straight to the console at the cursor, after flushing
// standard output so that both keep to the one cursor.
void write_direct(const char* text);

// Switches the terminal to single-key mode (no line editing, no echo, signals
// kept) for a program that polls the keyboard; the saved modes come back on
// every way out. Idempotent; `key_waiting` calls it too.
void watch_keys();

// True when a key is waiting on the terminal; never waits and never reads it.
bool key_waiting();

// The generator (generator.cpp, alone in its archive member, so that a test
// build can link another in its place): seeds it with the calendar time in
// seconds, low 16 bits.
void randomize();

// The generator's next value r (0 ... 32767) scaled to n: (r * n) / 32768 in
// signed 32-bit arithmetic, truncated to 16 bits; 0 ... n - 1 for n > 0.
std::int16_t random(std::int16_t n);

}  // namespace console
