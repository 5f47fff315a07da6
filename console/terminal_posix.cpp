// The text console on a POSIX terminal: the standard descriptors at the start,
// the screen, and single-key mode with the signals that must undo it.
//
// The console is the controlling terminal, opened once on first use. All its
// state (the descriptor, what single-key mode changed) lives in this file. The
// signal handlers touch only that state and call only async-signal-safe
// functions (tcgetattr, tcsetattr, tcgetpgrp, getpgrp, poll, open, close,
// write, sigaction, sigprocmask, raise).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/posix_calls.h"
#include "console/posix_descriptors.h"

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
// Set by the restore at exit: from then on nothing enters single-key mode again.
volatile sig_atomic_t modes_final = 0;
// Set when a restore failed on a terminal that is still there: the run then
// ends with status 1.
volatile sig_atomic_t restore_failed = 0;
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
        const int fd = above_standard(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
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
    return fd >= 0 && posix::foreground_group(fd) == getpgrp();
}

// Switches to single-key mode, and notes what that changed unless the mode was
// on already (then a SIGSTOP, which cannot be caught, let the shell put the line
// modes back). Does nothing when the process is not in the foreground.
// Async-signal-safe; outside a handler, call it with the signals held.
void enter_key_modes() {
    const int fd = terminal;
    if (modes_final || !in_foreground(fd)) return;
    struct termios modes {};
    if (posix::get_modes(fd, &modes) != 0) return;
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

// `call()` made again for as long as a signal interrupts it (it fails with
// EINTR); what it returned last. Async-signal-safe when the call is.
template <class Call>
auto retried(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// How one try of the restore ended.
enum class Restore { done, not_ours, failed };

// One try at undoing what single-key mode changed, on top of the terminal's
// present modes, when this process is in the foreground (else the modes are
// someone else's). A call that a signal interrupts is made again at once.
// Async-signal-safe.
Restore try_restore(int fd) {
    const pid_t group = retried([fd] { return posix::foreground_group(fd); });
    if (group < 0) return Restore::failed;
    if (group != getpgrp()) return Restore::not_ours;
    struct termios modes {};
    if (retried([fd, &modes] { return posix::get_modes(fd, &modes); }) != 0) {
        return Restore::failed;
    }
    modes.c_lflag |= cleared_flags;
    if (set_vmin) modes.c_cc[VMIN] = saved_vmin;
    if (set_vtime) modes.c_cc[VTIME] = saved_vtime;
    const int set = retried([fd, &modes] { return posix::set_modes(fd, &modes); });
    return set == 0 ? Restore::done : Restore::failed;
}

// What a poll of `fd` for input finds at once, retried on EINTR: its events
// (0 when nothing is waiting), or -1 when the poll fails. Async-signal-safe.
int poll_now(int fd) {
    struct pollfd request {};
    request.fd = fd;
    request.events = POLLIN;
    const int ready = retried([&request] { return poll(&request, 1, 0); });
    if (ready < 0) return -1;
    return ready > 0 ? request.revents : 0;
}

// True when terminal `fd` is gone: it has hung up, or it is no longer the
// process's controlling terminal. Outside the seam: these calls say for real
// what the failed ones could not. Async-signal-safe.
bool terminal_gone(int fd) {
    const int events = poll_now(fd);
    if (events > 0 && (events & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return errno == ENXIO || errno == EIO;
    close(tty);
    return false;
}

// Says on standard error that the terminal's modes could not be put back, once
// a run. Async-signal-safe: one write(2) of a fixed line, no stdio.
void report_restore_failure() {
    if (restore_failed) return;
    restore_failed = 1;
    static const char line[] = "Chyba obnoveni rezimu terminalu\n";
    retried([] { return write(STDERR_FILENO, line, sizeof line - 1); });
}

// Undoes what single-key mode changed; a try that fails is made once more.
// When the terminal is still there and its modes still are not back, says so
// (the run's status becomes 1) and keeps the note of what to undo, for the
// next restore; a terminal that is gone, or is in someone else's hands, is
// left as it is. Async-signal-safe; outside a handler, call it with the
// signals held.
void restore_modes() {
    if (!key_mode_on) return;
    const int fd = terminal;
    Restore result = fd < 0 ? Restore::not_ours : try_restore(fd);
    if (result == Restore::failed) result = try_restore(fd);
    if (result == Restore::failed && !terminal_gone(fd)) {
        report_restore_failure();
        return;
    }
    key_mode_on = 0;
}

// A hung-up or failing console: no console from now on. What single-key mode
// changed is undone first, for a terminal that is still there.
void drop_console() {
    const SignalsHeld held;
    const int fd = terminal;
    restore_modes();
    terminal = no_console;
    // Outside the seam: the console is gone either way, whatever the close says.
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

// The last restore: a signal still pending when the signals are let go again
// (a SIGCONT, say) finds the modes final and leaves them as they are. When a
// restore of the run failed, the run ends here with status 1, its streams
// flushed; the exit handlers registered before this one are not run.
void restore_at_exit() {
    const SignalsHeld held;
    modes_final = 1;
    restore_modes();
    if (!restore_failed) return;
    std::fflush(nullptr);
    _exit(1);
}

// The stack the ending signals' handler runs on, so that it can run when a
// stack overflow is what raised SIGSEGV. Static: setting it up allocates
// nothing.
alignas(16) char handler_stack[64 * 1024];

// Gives the handlers a stack of their own, unless the process has one already
// (a sanitizer's runtime, say).
void take_handler_stack() {
    stack_t old{};
    if (sigaltstack(nullptr, &old) != 0 || (old.ss_flags & SS_DISABLE) == 0) return;
    stack_t stack{};
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    sigaltstack(&stack, nullptr);
}

// True when `sig` is at its default action.
bool at_default(int sig) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return false;
    return (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
}

// Sets the action for `sig` to `handler`, with the further `flags`;
// async-signal-safe.
bool set_action(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = handled_signals();  // no handler interrupts another
    action.sa_flags = SA_RESTART | flags;
    return sigaction(sig, &action, nullptr) == 0;
}

// Sets `handler` for `sig` and returns true, unless `sig` is not at its default
// (an inherited SIG_IGN or someone else's handler is left alone).
bool take_signal(int sig, void (*handler)(int), int flags = 0) {
    return at_default(sig) && set_action(sig, handler, flags);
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
    // Raised while still held, so that one sent meanwhile merges with it: one stop.
    raise(sig);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, sig);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);  // the stop, until continued
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);    // held again until the handler ends
    set_action(sig, on_stop);
    enter_key_modes();
    errno = saved_errno;
}

// True when SIGCONT is this file's: single-key mode comes back as soon as the
// program is continued. Else (SIGCONT inherited as ignored, which stays so) the
// next look for a key takes it back.
bool continue_taken = false;

void take_signals() {
    take_handler_stack();
    for (const int sig : ending_signals) take_signal(sig, on_ending_signal, SA_ONSTACK);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take_signal(sig, on_ending_signal, SA_ONSTACK);
    continue_taken = take_signal(SIGCONT, on_continue);
    for (const int sig : stop_signals) take_signal(sig, on_stop);
}

// A write past a file size limit fails (EFBIG) and takes the programs' error
// path, instead of SIGXFSZ ending them, whether the limit was there at the
// start or set while the program runs: the signal is ignored from the start,
// unless it is not at its default (an inherited SIG_IGN stays, and so does
// anyone's handler). A SIGXFSZ sent by hand is then ignored too. The programs
// start no other program, so the ignore reaches no one else.
void ignore_file_size_signal() {
    if (at_default(SIGXFSZ)) signal(SIGXFSZ, SIG_IGN);
}

// The null device in place of the standard descriptor `fd` when it is closed;
// for standard output read-only, so that every write to it fails and the run
// ends as when its output could not be delivered. Without a null device the
// descriptor stays closed, which fails those writes as well, and the files the
// console opens keep above it (posix_descriptors.h).
void stand_in_for(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    const int null = posix::open_null(fd == STDOUT_FILENO ? O_RDONLY : O_RDWR);
    if (null >= 0 && null != fd) {
        // A lower one stayed closed: not this one's place. Outside the seam:
        // nothing was written there, nothing to fail.
        dup2(null, fd);
        close(null);
    }
}

}  // namespace

void start() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) stand_in_for(fd);
    ignore_file_size_signal();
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
    if (!key_mode_on || !continue_taken) {
        const SignalsHeld held;
        enter_key_modes();  // in the foreground now, without a SIGCONT seen
    }
    const int events = poll_now(fd);
    if (events < 0 || (events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        drop_console();  // a hang-up is no key, and no console any more
        return false;
    }
    return (events & POLLIN) != 0;
}

}  // namespace console
