// The console probe's modes that every platform has, and what each platform's
// probe supplies for them. A probe is a small program on the console layer,
// run by the console tests in a terminal: its first argument picks what it
// does, and every line it prints is one fact the tests check.
#pragma once

namespace probe {

// Supplied by the platform's probe.

// Prints the console's input modes after `label` and a colon, in one line.
void print_modes(const char* label);
// After the console layer has restored the modes at exit: the modes, and the
// keys still waiting, in hex (so no key shows as itself).
void print_leftover_input();
// Sleeps for a moment (2 ms) between two looks at the keyboard.
void pause_briefly();
// The size of the file behind standard output, in bytes.
long long standard_output_size();

// Shared by every probe.

// Polls until a key is waiting; false after `seconds` (times the tests' time
// scale) without one.
bool wait_for_key(int seconds);
// Runs the shared mode named `mode` and returns its exit status, or -1 when
// `mode` is none of them.
int run_shared_mode(const char* mode);

}  // namespace probe
