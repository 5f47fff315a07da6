// The text console on a POSIX terminal.
//
// The console is the controlling terminal, opened once on first use. All its
// state (the descriptor, the saved and the single-key modes) lives in this file.
// The signal handlers touch only that state and call only async-signal-safe
// functions (tcsetattr, sigaction, sigprocmask, raise).
#include "console/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

constexpr int not_opened = -2;
constexpr int no_console = -1;

int terminal = not_opened;      // descriptor of /dev/tty, or no_console
bool plain_terminal = false;    // TERM=dumb: no control sequences
struct termios saved_modes {};  // the modes found when single-key mode began
struct termios key_modes {};    // the single-key modes
volatile sig_atomic_t key_mode_on = 0;

// The signals after which the saved modes come back before the default action.
constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

// The console's descriptor, opening it on the first call; no_console when the
// process has no controlling terminal.
int console_fd() {
    if (terminal == not_opened) {
        terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0) terminal = no_console;
        const char* term = std::getenv("TERM");
        plain_terminal = term != nullptr && std::strcmp(term, "dumb") == 0;
    }
    return terminal;
}

// Writes all of `text` to descriptor `fd`, giving up on an error.
void write_all(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Sends a control sequence to the console, if there is one that understands them.
void send_control(const char* sequence) {
    const int fd = console_fd();
    if (fd < 0 || plain_terminal) return;
    std::fflush(stdout);
    write_all(fd, sequence, std::strlen(sequence));
}

// Puts the saved modes back; async-signal-safe.
void restore_modes() {
    if (key_mode_on) tcsetattr(terminal, TCSANOW, &saved_modes);
}

// Switches to the single-key modes again (after a stop); async-signal-safe.
void reenter_key_modes() {
    if (key_mode_on) tcsetattr(terminal, TCSANOW, &key_modes);
}

void restore_at_exit() {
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

// Sets the default action for `sig`; async-signal-safe.
void default_action(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// Restores the modes, then lets the signal take its default action, so the
// exit status still says which signal ended the program.
void on_fatal_signal(int sig) {
    const int saved_errno = errno;
    restore_modes();
    default_action(sig);
    raise(sig);  // delivered as soon as this handler returns and unblocks it
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    reenter_key_modes();
    errno = saved_errno;
}

// Restores the modes and stops; once continued, takes SIGTSTP again (the
// SIGCONT handler has already switched back to single-key mode).
void on_stop(int sig) {
    const int saved_errno = errno;
    restore_modes();
    default_action(sig);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, sig);
    sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    raise(sig);
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
    reenter_key_modes();
    errno = saved_errno;
}

void take_signals() {
    for (const int sig : fatal_signals) take_signal(sig, on_fatal_signal);
    // Stop and continue go together: a stopped program gives the terminal back.
    struct sigaction stop {
    }, cont{};
    sigaction(SIGTSTP, nullptr, &stop);
    sigaction(SIGCONT, nullptr, &cont);
    if (stop.sa_handler == SIG_DFL && cont.sa_handler == SIG_DFL &&
        (stop.sa_flags & SA_SIGINFO) == 0 && (cont.sa_flags & SA_SIGINFO) == 0) {
        take_signal(SIGCONT, on_continue);
        take_signal(SIGTSTP, on_stop);
    }
}

// Enters single-key mode on `fd`; true when the terminal took it.
bool enter_key_modes(int fd) {
    if (tcgetattr(fd, &saved_modes) != 0) return false;
    key_modes = saved_modes;
    key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;
    // TCSANOW: a key already typed must stay in the input queue.
    if (tcsetattr(fd, TCSANOW, &key_modes) != 0) return false;
    key_mode_on = 1;
    return true;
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

int finish() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fputs("Chyba zapisu na standardni vystup\n", stderr);
    return 1;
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
    const int fd = console_fd();
    if (fd < 0) {
        std::fputs(text, stdout);
        return;
    }
    std::fflush(stdout);
    write_all(fd, text, std::strlen(text));
}

void watch_keys() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    const int fd = console_fd();
    if (fd < 0) return;
    // No signal may come between the change of modes and the handlers that undo it.
    sigset_t handled, previous;
    sigemptyset(&handled);
    for (const int sig : fatal_signals) sigaddset(&handled, sig);
    sigaddset(&handled, SIGTSTP);
    sigaddset(&handled, SIGCONT);
    sigprocmask(SIG_BLOCK, &handled, &previous);
    if (enter_key_modes(fd)) {
        std::atexit(restore_at_exit);
        take_signals();
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool key_waiting() {
    watch_keys();
    const int fd = console_fd();
    if (fd < 0) return false;
    struct pollfd request {};
    request.fd = fd;
    request.events = POLLIN;
    int ready;
    do {
        ready = poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (request.revents & POLLIN) != 0;
}

}  // namespace console
