// The output files' primitives (output_primitives.h) on POSIX, and in the web
// page on Emscripten's C library, which has the same calls.
//
// An output file is written through a stdio stream on functions of this file
// (fopencookie), so that the back end sees what reaches the file: it knows
// where the last whole line written ends (whole_lines.h), cuts the file back
// there on the descriptor it writes through (no reopening, no second
// descriptor), and takes a reader gone from a pipe for a failed write, not for
// SIGPIPE. The calls that the tests make fail go through the seam
// (posix_calls.h); the others fail for real in the tests (the open, fstat,
// flock) or have nothing to fail (see each).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/output_primitives.h"
#include "console/posix_calls.h"
#include "console/posix_descriptors.h"
#include "console/whole_lines.h"

namespace console {
namespace {

// One open output file, the cookie of its stream: a program has one, a test
// as many as it opens. Made before the file is emptied, with the stream's
// buffer, so that no memory failure after the emptying can spoil the file.
struct OutputFile {
    std::FILE* stream = nullptr;
    OutputFile* next = nullptr;  // the other open ones
    int fd = -1;
    bool regular = false;       // a regular file: locked, emptied, cut back
    bool cut = false;           // cut back: the file takes no more bytes
    std::int64_t written = 0;   // bytes the file has received
    std::int64_t line_end = 0;  // just after the last "\n" among them
    char buffer[BUFSIZ];        // the stream's
};

OutputFile* open_files = nullptr;  // the output files open now

// The errno of the last open_exclusive that failed.
int open_error = 0;

// The open output file of the stream `f`, or null.
OutputFile* output_file_of(std::FILE* f) {
    for (OutputFile* out = open_files; out != nullptr; out = out->next) {
        if (out->stream == f) return out;
    }
    return nullptr;
}

// Takes `out` off the open files and frees it.
void release(OutputFile* out) {
    for (OutputFile** link = &open_files; *link != nullptr; link = &(*link)->next) {
        if (*link == out) {
            *link = out->next;
            break;
        }
    }
    std::free(out);
}

// A failed open, `fd` (if any) closed.
OpenResult open_failed(int fd, int error) {
    if (fd >= 0) posix::close_file(fd);
    open_error = error;
    return OpenResult::failed;
}

// write_file, for a pipe or a device: a reader gone gives EPIPE alone. The
// SIGPIPE that the write raises is held, then taken back unless one was
// pending already.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe_set, previous, pending;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_set, &previous);
    sigpending(&pending);
    const ssize_t written = posix::write_file(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !sigismember(&pending, SIGPIPE)) {
        const struct timespec at_once {};
        sigtimedwait(&pipe_set, nullptr, &at_once);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// The stream's write: all of `data`, or as much as the file took (the stream
// then has its error flag); nothing once the file is cut back. Notes where
// the last whole line written ends.
ssize_t write_output(void* cookie, const char* data, std::size_t size) {
    auto* out = static_cast<OutputFile*>(cookie);
    std::size_t done = 0;
    while (done < size && !out->cut) {
        const ssize_t n = out->regular ? posix::write_file(out->fd, data + done, size - done)
                                       : write_without_sigpipe(out->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out->line_end =
            whole_lines_end(data + done, static_cast<std::size_t>(n), out->written, out->line_end);
        out->written += n;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The stream's close, after its last write: the file's close (-1 when it
// fails), and the file off the open ones.
int close_output_file(void* cookie) {
    auto* out = static_cast<OutputFile*>(cookie);
    const int closed = posix::close_file(out->fd);
    release(out);
    return closed;
}

// Cuts the file of `out` back to its whole lines, after which it takes no more
// bytes; false when the cut fails.
bool cut_back(OutputFile& out) {
    out.cut = true;
    return !out.regular || out.line_end == out.written ||
           posix::cut_file(out.fd, static_cast<off_t>(out.line_end)) == 0;
}

// A new output file on `fd`, on the open ones, with its stream; null (errno
// set) when there is no memory for them.
OutputFile* new_output_file(int fd, bool regular) {
    auto* out = static_cast<OutputFile*>(std::malloc(sizeof(OutputFile)));
    if (out == nullptr) return nullptr;
    *out = OutputFile{};
    out->fd = fd;
    out->regular = regular;
    const cookie_io_functions_t functions{nullptr, write_output, nullptr, close_output_file};
    out->stream = fopencookie(out, "w", functions);
    if (out->stream == nullptr) {
        const int error = errno;
        std::free(out);
        errno = error;
        return nullptr;
    }
    std::setvbuf(out->stream, out->buffer, _IOFBF, sizeof out->buffer);
    out->next = open_files;
    open_files = out;
    return out;
}

// `name` opened for writing, created if need be but not emptied, on a
// descriptor above the standard ones; -1 with errno.
int open_unemptied(const char* name) {
    int fd;
    do {
        fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return above_standard(fd);
}

}  // namespace

OpenResult open_exclusive(const char* name, std::FILE** file) {
    *file = nullptr;
    const int fd = open_unemptied(name);
    if (fd < 0) return open_failed(fd, errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) return open_failed(fd, errno);
    // Only a regular file is locked and emptied: a device or a pipe in its place
    // (/dev/null, say, for every copy) has nothing to empty and nothing to spoil.
    // A file system without locks is written as before, unlocked.
    const bool regular = S_ISREG(status.st_mode);
    if (regular && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        posix::close_file(fd);
        return OpenResult::in_use;
    }
    OutputFile* out = new_output_file(fd, regular);
    if (out == nullptr) return open_failed(fd, errno);
    if (regular && posix::empty_file(fd) != 0) {
        const int error = errno;
        std::fclose(out->stream);  // closes fd, frees out
        return open_failed(-1, error);
    }
    *file = out->stream;
    return OpenResult::opened;
}

const char* failure_reason() {
    return std::strerror(open_error);
}

bool close_cut_back(std::FILE* f) {
    OutputFile* out = output_file_of(f);
    if (out == nullptr) {
        std::fclose(f);
        return false;
    }
    std::fflush(f);  // what is still buffered may reach the file first
    const bool cut = cut_back(*out);
    std::fclose(f);  // frees out
    return cut;
}

}  // namespace console
