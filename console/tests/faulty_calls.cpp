// The POSIX back end's system calls for the test builds, linked in place of
// console/posix_calls.cpp: each is the real call, unless CONSOLE_FAULTS plants a
// fault at one of its calls (and an output file written on a standard
// descriptor ends the program at once, status 124). CONSOLE_FAULTS is a list of entries separated
// by spaces, each "CALL@N" or "CALL@N+" (the Nth call of CALL, counted from 1, or the Nth and every
// later one), then what happens there:
//   "<SIG"  the signal number SIG is raised just before the real call,
//   ">SIG"  ... just after it,
//   "=ERR"  the call fails with the errno ERR (a close closes all the same),
//   "~N"    the file size limit is lowered to N bytes just before the call, as
//           `prlimit --fsize=N:N` on the running program does.
// CALL is one of null (the open of the null device in place of a closed
// standard descriptor), pgrp (tcgetpgrp), getmodes (tcgetattr), modes
// (tcsetattr), terminal (a write to the console),
// file (a write to an output file), empty (its emptying, ftruncate to 0), cut
// (the cut back, ftruncate) and close (of an output file). For example
// "modes@1>20 modes@2<18": SIGTSTP right after the first change of modes,
// SIGCONT right before the second.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/posix_calls.h"
#include "console/tests/fault_list.h"
#include "console/tests/faulty_calls.h"

namespace {

enum Call { null, pgrp, get_modes_call, modes, terminal, file, empty, cut, close_call, calls };
constexpr const char* call_names[calls] = {"null", "pgrp",  "getmodes", "modes", "terminal",
                                           "file", "empty", "cut",      "close"};

struct Fault {
    Call call;
    long first;    // the first call it falls on
    bool onwards;  // and every later one
    char what;     // '<', '>', '=' or '~'
    long value;    // the signal, the errno or the limit
};

Fault faults[8];
int fault_count = 0;
volatile sig_atomic_t counts[calls] = {};  // the calls made so far, each kind

// Plants the faults of `text`, in place of any before, and counts the calls
// afresh; a malformed list ends the program, so that a test cannot pass with
// its fault unplanted.
void plant_faults(const char* text) {
    fault_count = 0;
    for (auto& count : counts) count = 0;
    faulty_calls::read_fault_list(
        text, call_names, calls, 8, [](const faulty_calls::Place& at, const char* rest) {
            Fault f{static_cast<Call>(at.call), at.first, at.onwards, '\0', 0};
            int used = 0;
            if (std::sscanf(rest, "%c%ld%n", &f.what, &f.value, &used) != 2 ||
                std::strchr("<>=~", f.what) == nullptr) {
                return -1;
            }
            faults[fault_count++] = f;
            return used;
        });
}

// CONSOLE_FAULTS, before main.
__attribute__((constructor)) void read_faults() {
    const char* text = std::getenv("CONSOLE_FAULTS");
    if (text != nullptr) plant_faults(text);
}

// The fault planted at call number `n` of `call` with `what`, or null.
const Fault* fault_at(Call call, long n, char what) {
    for (int i = 0; i < fault_count; ++i) {
        const Fault& f = faults[i];
        if (f.call == call && f.what == what && (n == f.first || (f.onwards && n > f.first)))
            return &f;
    }
    return nullptr;
}

// Counts one call of `call`; lowers the limit and raises the signal planted
// before it. Returns its number.
long before(Call call) {
    const long n = counts[call] + 1;
    counts[call] = static_cast<sig_atomic_t>(n);
    if (const Fault* f = fault_at(call, n, '~')) {
        const struct rlimit limit { static_cast<rlim_t>(f->value), static_cast<rlim_t>(f->value) };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (const Fault* f = fault_at(call, n, '<')) raise(static_cast<int>(f->value));
    return n;
}

// Raises the signal planted after call `n`; returns `result`, or -1 with the
// planted errno.
template <typename T>
T after(Call call, long n, T result) {
    if (const Fault* f = fault_at(call, n, '>')) raise(static_cast<int>(f->value));
    if (const Fault* f = fault_at(call, n, '=')) {
        errno = static_cast<int>(f->value);
        return -1;
    }
    return result;
}

// True when call `n` of `call` is to fail (the real call is then not made,
// except for a close).
bool fails(Call call, long n) {
    return fault_at(call, n, '=') != nullptr;
}

}  // namespace

namespace faulty_calls {

void plant(const char* faults) {
    plant_faults(faults);
}

}  // namespace faulty_calls

namespace console::posix {

int open_null(int flags) {
    const long n = before(null);
    return after(null, n, fails(null, n) ? 0 : open("/dev/null", flags));
}

// The terminal's calls may run in a signal handler, which keeps errno for the
// code it interrupted: counting a call leaves errno as it was.

pid_t foreground_group(int fd) {
    const int saved_errno = errno;
    const long n = before(pgrp);
    errno = saved_errno;
    return after(pgrp, n, fails(pgrp, n) ? pid_t{0} : tcgetpgrp(fd));
}

int get_modes(int fd, struct termios* m) {
    const int saved_errno = errno;
    const long n = before(get_modes_call);
    errno = saved_errno;
    return after(get_modes_call, n, fails(get_modes_call, n) ? 0 : tcgetattr(fd, m));
}

int set_modes(int fd, const struct termios* m) {
    const int saved_errno = errno;
    const long n = before(modes);
    errno = saved_errno;
    const int result = fails(modes, n) ? 0 : tcsetattr(fd, TCSANOW, m);
    return after(modes, n, result);
}

ssize_t write_terminal(int fd, const void* data, std::size_t size) {
    const long n = before(terminal);
    return after(terminal, n, fails(terminal, n) ? ssize_t{0} : write(fd, data, size));
}

ssize_t write_file(int fd, const void* data, std::size_t size) {
    if (fd <= STDERR_FILENO) {
        // The file would take in what that standard stream writes: no test may
        // pass so.
        std::fprintf(stderr, "faulty_calls: an output file on descriptor %d\n", fd);
        std::_Exit(124);
    }
    const long n = before(file);
    return after(file, n, fails(file, n) ? ssize_t{0} : write(fd, data, size));
}

int empty_file(int fd) {
    const long n = before(empty);
    return after(empty, n, fails(empty, n) ? 0 : ftruncate(fd, 0));
}

int cut_file(int fd, off_t length) {
    const long n = before(cut);
    return after(cut, n, fails(cut, n) ? 0 : ftruncate(fd, length));
}

int close_file(int fd) {
    const long n = before(close_call);
    return after(close_call, n, close(fd));
}

}  // namespace console::posix
