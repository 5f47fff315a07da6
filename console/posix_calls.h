// The system calls through which the POSIX back end opens the null device in
// place of a closed standard descriptor, changes the terminal's modes, writes
// the terminal and writes, cuts and closes the output files.
// They live alone in posix_calls.cpp, so that a test build can link its own in
// their place (console/tests/faulty_calls.cpp) and make one of them fail or
// raise a signal at a chosen call. Each is the call it names, nothing more.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace console::posix {

// open("/dev/null", flags).
int open_null(int flags);

// tcsetattr(fd, TCSANOW, modes). Async-signal-safe.
int set_modes(int fd, const struct termios* modes);

// write(2) to the console's descriptor.
ssize_t write_terminal(int fd, const void* data, std::size_t size);

// write(2) to an output file's descriptor.
ssize_t write_file(int fd, const void* data, std::size_t size);

// ftruncate(2) of an output file.
int cut_file(int fd, off_t length);

// close(2) of an output file.
int close_file(int fd);

}  // namespace console::posix
