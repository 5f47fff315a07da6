// The text console and the clock-seeded generator shared by the six programs.
//
// The console is the process's controlling terminal (/dev/tty), not standard
// output: screen control and direct text go there, so a redirected standard
// output never receives an escape sequence. Without a controlling terminal the
// screen calls do nothing, direct text falls back to standard output and no key
// is ever waiting. A console that hangs up or fails counts as no console from
// then on.
#pragma once

#include <cstdint>
#include <cstdio>

namespace console {

// Prepares standard output before the first output: unbuffered when it is a
// terminal, fully buffered otherwise. A closed standard descriptor (0, 1 or 2)
// is opened on the null device, standard output read-only, so that its output
// counts as undelivered; without a null device it stays closed, and no file
// the console opens ever takes its place. SIGXFSZ is ignored (when at its
// default), so that a write past a file size limit fails.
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
// kept) for a program that polls the keyboard; on every way out (exit, a signal
// that ends or stops the program) it undoes only what it changed itself. When
// that fails on a terminal that has not hung up, one line goes to standard
// error and the exit status is 1, whatever the program returns. A
// program outside the terminal's foreground (a background job) leaves the modes
// alone and switches once it is brought to the foreground. Idempotent;
// `key_waiting` calls it too.
void watch_keys();

// True when a key is waiting on the terminal; never waits and never reads it.
// Always false in the background and once the console has hung up.
bool key_waiting();

// ---- Output files ----------------------------------------------------------
//
// Each file-writing program writes one text file in the current folder, on
// the back end's primitives (output_primitives.h).

// Opens the output file `name` for writing in text mode: created if need be,
// and a regular file locked against another copy of the program, then emptied.
// Null after one line on standard error naming the file and why it cannot be
// written (another copy writing it among the reasons, which leaves it alone).
std::FILE* open_output(const char* name);

// Ends the writing of `name` after a failed write on `f`: cuts the file back to
// its whole lines, closes it and reports the failure on standard error, and a
// second line when the cut failed. Returns the exit status to end with, 1.
int output_failed(std::FILE* f, const char* name);

// Closes the output file at the end of a run: 0, or as `output_failed` when
// what was still buffered cannot be written.
int close_output(std::FILE* f, const char* name);

// ---- The generator -----------------------------------------------------------

// The generator (generator.cpp, alone in its archive member, so that a test
// build can link another in its place): seeds it with the calendar time in
// seconds, low 16 bits.
void randomize();

// The generator's next value r (0 ... 32767) scaled to n: (r * n) / 32768 in
// signed 32-bit arithmetic, truncated to 16 bits; 0 ... n - 1 for n > 0.
std::int16_t random(std::int16_t n);

}  // namespace console
