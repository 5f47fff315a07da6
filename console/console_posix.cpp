// The text console on a POSIX terminal, and the output files' primitives.
//
// The console is the controlling terminal, opened once on first use. All its
// state (the descriptor, what single-key mode changed) lives in this file. The
// signal handlers touch only that state and call only async-signal-safe
// functions (tcgetattr, tcsetattr, tcgetpgrp, getpgrp, sigaction, sigprocmask,
// raise).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/posix_calls.h"

namespace console {
namespace {

constexpr int not_opened = -2;
constexpr int no_console = -1;

// The line-mode flags that single-key mode clears.
constexpr tcflag_t key_flags = ICANON | ECHO;

volatile sig_atomic_t terminal = not_opened;  // descriptor of /dev/tty, or no_console
bool plain_terminal = false;                  // TERM=dumb: no control sequences

// What single-key mode changed, so that only that is undone: the flags it
// cleared, and VMIN and VTIME when it changed them. Another copy of a program
// on the same terminal may have cleared the flags before, and restores them
// itself.
volatile sig_atomic_t key_mode_on = 0;
tcflag_t cleared_flags = 0;
bool set_vmin = false;
bool set_vtime = false;
cc_t saved_vmin = 0;
cc_t saved_vtime = 0;

// The signals whose default action stops the program.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The catchable signals whose default action ends the program, apart from the
// real-time ones (SIGRTMIN ... SIGRTMAX, not constants).
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The signals the console layer handles, bar SIGTTOU: the ending ones, SIGTSTP,
// SIGTTIN and SIGCONT. SIGTTOU stays open: with it blocked a change of modes
// would pass even when the process has just lost the foreground, under the
// foreground job; open, it stops the process first, as job control means.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : ending_signals) sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    for (const int sig : stop_signals) sigaddset(&set, sig);
    sigdelset(&set, SIGTTOU);
    sigaddset(&set, SIGCONT);
    return set;
}

// Blocks the handled signals while it lives, so that no handler sees the
// console's state half changed (a SIGTTOU stop in between finds the mode off,
// and the handler that enters it once continued leaves its note standing).
class SignalsHeld {
  public:
    SignalsHeld() {
        const sigset_t set = handled_signals();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// The console's descriptor, opening it on the first call; no_console when the
// process has no controlling terminal or the terminal has gone.
int console_fd() {
    if (terminal == not_opened) {
        const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        terminal = fd < 0 ? no_console : fd;
        const char* term = std::getenv("TERM");
        plain_terminal = term != nullptr && std::strcmp(term, "dumb") == 0;
    }
    return terminal;
}

// True when this process may change the modes of terminal `fd` and read its
// keys: it is in the terminal's foreground process group. A background job
// changing modes would stop on SIGTTOU, or, with SIGTTOU blocked or ignored,
// change them under the foreground job. Async-signal-safe.
bool in_foreground(int fd) {
    return fd >= 0 && tcgetpgrp(fd) == getpgrp();
}

// Switches to single-key mode, and notes what that changed unless the mode was
// on already (then a SIGSTOP, which cannot be caught, let the shell put the line
// modes back). Does nothing when the process is not in the foreground.
// Async-signal-safe; outside a handler, call it with the signals held.
void enter_key_modes() {
    const int fd = terminal;
    if (!in_foreground(fd)) return;
    struct termios modes {};
    if (tcgetattr(fd, &modes) != 0) return;
    const tcflag_t cleared = modes.c_lflag & key_flags;
    const cc_t vmin = modes.c_cc[VMIN];
    const cc_t vtime = modes.c_cc[VTIME];
    if (cleared != 0 || vmin != 1 || vtime != 0) {
        modes.c_lflag &= ~key_flags;
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        // TCSANOW: a key already typed must stay in the input queue.
        if (posix::set_modes(fd, &modes) != 0) return;
    }
    if (key_mode_on) return;
    cleared_flags = cleared;
    set_vmin = vmin != 1;
    set_vtime = vtime != 0;
    saved_vmin = vmin;
    saved_vtime = vtime;
    key_mode_on = 1;
}

// Undoes what single-key mode changed, on top of the terminal's present modes,
// when this process is in the foreground (else the modes are someone else's).
// Async-signal-safe; outside a handler, call it with the signals held.
void restore_modes() {
    if (!key_mode_on) return;
    key_mode_on = 0;
    const int fd = terminal;
    if (!in_foreground(fd)) return;
    struct termios modes {};
    if (tcgetattr(fd, &modes) != 0) return;
    modes.c_lflag |= cleared_flags;
    if (set_vmin) modes.c_cc[VMIN] = saved_vmin;
    if (set_vtime) modes.c_cc[VTIME] = saved_vtime;
    posix::set_modes(fd, &modes);
}

// A hung-up or failing console: no console from now on.
void drop_console() {
    const SignalsHeld held;
    const int fd = terminal;
    key_mode_on = 0;
    terminal = no_console;
    if (fd >= 0) close(fd);
}

// Writes all of `text` to the console; false (the console dropped) when the
// terminal fails.
bool write_console(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = posix::write_terminal(terminal, text, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            drop_console();
            return false;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Sends a control sequence to the console, if there is one that understands them.
void send_control(const char* sequence) {
    const int fd = console_fd();
    if (fd < 0 || plain_terminal) return;
    std::fflush(stdout);
    write_console(sequence, std::strlen(sequence));
}

void restore_at_exit() {
    const SignalsHeld held;
    restore_modes();
}

// Sets `handler` for `sig` and returns true, unless `sig` is not at its default
// (an inherited SIG_IGN or someone else's handler is left alone).
bool take_signal(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return false;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(sig, &action, nullptr) == 0;
}

// Sets the action for `sig` to `handler`; async-signal-safe.
void set_action(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

// Restores the modes, then lets the signal take its default action, so the
// exit status still says which signal ended the program. A fault (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL) raised by an instruction ends it the same way.
void on_ending_signal(int sig) {
    const int saved_errno = errno;
    restore_modes();
    set_action(sig, SIG_DFL);
    raise(sig);  // delivered as soon as this handler returns and unblocks it
    errno = saved_errno;
}

// Continued, by the shell's fg or bg: single-key mode again if in the foreground.
void on_continue(int) {
    const int saved_errno = errno;
    enter_key_modes();
    errno = saved_errno;
}

// Restores the modes and stops; once continued, takes the signal again and,
// if the SIGCONT handler has not, switches back to single-key mode.
void on_stop(int sig) {
    const int saved_errno = errno;
    restore_modes();
    set_action(sig, SIG_DFL);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, sig);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(sig);
    set_action(sig, on_stop);
    enter_key_modes();
    errno = saved_errno;
}

void take_signals() {
    for (const int sig : ending_signals) take_signal(sig, on_ending_signal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take_signal(sig, on_ending_signal);
    // Stop and continue go together: a stopped program gives the terminal back.
    struct sigaction cont {};
    sigaction(SIGCONT, nullptr, &cont);
    if (cont.sa_handler != SIG_DFL || (cont.sa_flags & SA_SIGINFO) != 0) return;
    take_signal(SIGCONT, on_continue);
    for (const int sig : stop_signals) take_signal(sig, on_stop);
}

// The errno of the last open_exclusive that failed.
int open_error = 0;

OpenResult open_failed(int fd, int error) {
    if (fd >= 0) close(fd);
    open_error = error;
    return OpenResult::failed;
}

// Cuts the regular file open on `fd`, which is `name`, back to just after its
// last "\n"; reads it through a descriptor of its own.
bool cut_to_last_line(int fd, const char* name) {
    struct stat written {
    }, seen{};
    if (fstat(fd, &written) != 0) return false;
    if (!S_ISREG(written.st_mode)) return true;  // a device or a pipe keeps nothing
    const int reader = open(name, O_RDONLY | O_CLOEXEC);
    if (reader < 0) return false;
    bool same =
        fstat(reader, &seen) == 0 && seen.st_dev == written.st_dev && seen.st_ino == written.st_ino;
    off_t end = written.st_size;
    off_t keep = 0;
    char block[4096];
    while (same && end > 0 && keep == 0) {
        const off_t start = end > static_cast<off_t>(sizeof block) ? end - sizeof block : 0;
        const auto wanted = static_cast<std::size_t>(end - start);
        same = pread(reader, block, wanted, start) == static_cast<ssize_t>(wanted);
        for (std::size_t i = wanted; same && i > 0 && keep == 0; --i) {
            if (block[i - 1] == '\n') keep = start + static_cast<off_t>(i);
        }
        end = start;
    }
    close(reader);
    return same && (keep == written.st_size || ftruncate(fd, keep) == 0);
}

}  // namespace

void start() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // The lower descriptors are open by now, so /dev/null takes this one.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
    }
    if (isatty(STDOUT_FILENO)) {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
}

void clear_screen() {
    send_control("\x1b[H\x1b[2J");
}

void move_cursor(int column, int row) {
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
    send_control(sequence);
}

void write_direct(const char* text) {
    if (console_fd() >= 0) {
        std::fflush(stdout);
        if (write_console(text, std::strlen(text))) return;
    }
    std::fputs(text, stdout);
}

void watch_keys() {
    static bool taken = false;
    if (taken) return;
    taken = true;
    if (console_fd() < 0) return;
    // No signal may come between the change of modes and the handlers that undo it.
    const SignalsHeld held;
    std::atexit(restore_at_exit);
    take_signals();
    enter_key_modes();
}

bool key_waiting() {
    watch_keys();
    const int fd = console_fd();
    if (fd < 0 || !in_foreground(fd)) return false;
    if (!key_mode_on) {
        const SignalsHeld held;
        enter_key_modes();  // in the foreground now, without a SIGCONT seen
    }
    struct pollfd request {};
    request.fd = fd;
    request.events = POLLIN;
    int ready;
    do {
        ready = poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0 || (request.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        drop_console();  // a hang-up is no key, and no console any more
        return false;
    }
    return ready > 0 && (request.revents & POLLIN) != 0;
}

OpenResult open_exclusive(const char* name, std::FILE** file) {
    *file = nullptr;
    int fd;
    do {
        fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);  // not emptied yet
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return open_failed(fd, errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) return open_failed(fd, errno);
    // Only a regular file is locked and emptied: a device or a pipe in its place
    // (/dev/null, say, for every copy) has nothing to empty and nothing to spoil.
    if (S_ISREG(status.st_mode)) {
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            return OpenResult::in_use;
        }
        // A file system without locks is written as before, unlocked.
        if (ftruncate(fd, 0) != 0) return open_failed(fd, errno);
    }
    *file = fdopen(fd, "w");
    if (*file == nullptr) return open_failed(fd, errno);
    return OpenResult::opened;
}

const char* failure_reason() {
    return std::strerror(open_error);
}

bool close_cut_back(std::FILE* f, const char* name) {
    const int fd = dup(fileno(f));  // keeps the file and its lock while f closes
    std::fclose(f);
    if (fd < 0) return false;
    const bool cut = cut_to_last_line(fd, name);
    close(fd);
    return cut;
}

}  // namespace console
