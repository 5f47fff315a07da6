// The POSIX back end's system calls, alone in their archive member (see
// posix_calls.h).
#include "console/posix_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace console::posix {

int open_null(int flags) {
    return open("/dev/null", flags);
}

pid_t foreground_group(int fd) {
    // A failure gives -1, which no process group equals, so in_foreground counts it as background.
    return tcgetpgrp(fd);
}

int get_modes(int fd, struct termios* modes) {
    return tcgetattr(fd, modes);
}

int set_modes(int fd, const struct termios* modes) {
    return tcsetattr(fd, TCSANOW, modes);
}

ssize_t write_terminal(int fd, const void* data, std::size_t size) {
    // May take fewer bytes than `size`; write_console advances by the count returned and writes
    // the rest.
    return write(fd, data, size);
}

ssize_t write_file(int fd, const void* data, std::size_t size) {
    return write(fd, data, size);
}

int empty_file(int fd) {
    return ftruncate(fd, 0);
}

int cut_file(int fd, off_t length) {
    // The descriptor's offset does not move: a later write from beyond `length` would leave a gap
    // of zeros.
    return ftruncate(fd, length);
}

int close_file(int fd) {
    return close(fd);
}

}  // namespace console::posix
