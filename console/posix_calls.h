// The system calls of the POSIX back end that the tests make fail, or raise a
// signal at: the open of the null device in place of a closed standard
// descriptor; the terminal's foreground process group and modes, read
// (tcgetpgrp, tcgetattr) and changed (tcsetattr); the writes to the terminal;
// and the writes, the emptying, the cut back and the closes of the output
// files. They live alone in posix_calls.cpp, so that a test build can link its
// own in their place (console/tests/faulty_calls.cpp) and make one of them
// fail or raise a signal at a chosen call. Each is the call it names, nothing
// more. The back end's other calls fail for real in the tests (an open, a
// lock, a poll of a terminal that has hung up), or nothing follows from their
// failure (each says so where it is made).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace console::posix {

// open("/dev/null", flags).
int open_null(int flags);

// tcgetpgrp(fd). Async-signal-safe.
pid_t foreground_group(int fd);

// tcgetattr(fd, modes). Async-signal-safe.
int get_modes(int fd, struct termios* modes);

// tcsetattr(fd, TCSANOW, modes). Async-signal-safe.
int set_modes(int fd, const struct termios* modes);

// write(2) to the console's descriptor.
ssize_t write_terminal(int fd, const void* data, std::size_t size);

// write(2) to an output file's descriptor.
ssize_t write_file(int fd, const void* data, std::size_t size);

// ftruncate(fd, 0) of an output file: its emptying once it is locked.
int empty_file(int fd);

// ftruncate(2) of an output file: its cut back to whole lines.
int cut_file(int fd, off_t length);

// close(2) of an output file.
int close_file(int fd);

}  // namespace console::posix
