// What the POSIX back end's two parts share (terminal_posix.cpp and
// output_files_posix.cpp, which the page's back end has too): no descriptor
// they open is a standard one.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace console {

// `fd`, or when it is one of the standard descriptors (0, 1 or 2: one was
// closed, and the null device could not stand in for it), a copy above them in
// its place, so that no file the console opens takes a standard stream's
// output; -1 when there is no descriptor left for the copy. A negative `fd`
// (a failed open) is returned as it is.
inline int above_standard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    close(fd);  // outside the seam: nothing was written there, nothing to fail
    errno = error;
    return moved;
}

}  // namespace console
