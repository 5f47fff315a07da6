// The console probe on POSIX: the shared modes of probe.cpp, and signals, stops,
// background jobs, two copies on one terminal, and restores whose calls fail
// (through the faulty calls, console/tests/faulty_calls.cpp, which the probe is
// linked with). The modes are the terminal's line modes, read from /dev/tty.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/console.h"
#include "console/tests/faulty_calls.h"
#include "probe.h"
#include "termtest/time_scale.h"

namespace probe {

// As "icanon=1 echo=1 isig=1 opost=1 vmin=1 vtime=0".
void print_modes(const char* label) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios modes {};
    if (fd < 0 || tcgetattr(fd, &modes) != 0) {
        std::printf("%s: no terminal\n", label);
    } else {
        std::printf("%s: icanon=%d echo=%d isig=%d opost=%d vmin=%d vtime=%d\n", label,
                    (modes.c_lflag & ICANON) != 0, (modes.c_lflag & ECHO) != 0,
                    (modes.c_lflag & ISIG) != 0, (modes.c_oflag & OPOST) != 0, modes.c_cc[VMIN],
                    modes.c_cc[VTIME]);
    }
    if (fd >= 0) close(fd);
}

void print_leftover_input() {
    print_modes("after");
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct pollfd request {
        fd, POLLIN, 0
    };
    std::printf("left:");
    if (fd >= 0 && poll(&request, 1, 0) > 0) {
        unsigned char bytes[16];
        const ssize_t n = read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i) std::printf(" %02x", bytes[i]);
    }
    std::printf("\n");
    if (fd >= 0) close(fd);
}

void pause_briefly() {
    usleep(2000);
}

long long standard_output_size() {
    struct stat status {};
    fstat(STDOUT_FILENO, &status);
    return static_cast<long long>(status.st_size);
}

}  // namespace probe

namespace {

using probe::print_modes;
using probe::wait_for_key;

// `limit` milliseconds times the tests' time scale, for poll.
int milliseconds(int limit) {
    return static_cast<int>(termtest::scaled(std::chrono::milliseconds(limit)).count());
}

// Single-key mode, "ready", then waits to be ended by a signal or exit(1).
int wait_for_end(bool exit_one) {
    const struct rlimit no_core { 0, 0 };
    setrlimit(RLIMIT_CORE, &no_core);
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    if (exit_one) std::exit(1);
    sleep(20);
    std::printf("not ended\n");
    return 2;
}

// SIGINT ignored as if inherited, then single-key mode: a SIGINT must change
// nothing, and the following key ends the program normally.
int ignored_interrupt() {
    signal(SIGINT, SIG_IGN);
    console::watch_keys();
    std::printf("ready\n");
    std::printf(wait_for_key(10) ? "key after interrupt\n" : "no key\n");
    return 0;
}

// Stops itself in a process group of its own (a stop in the session leader's
// orphaned group would be ignored); the parent reports the modes while it is
// stopped, then continues it. With SIGTSTP the console layer gives the line
// modes back before the stop; SIGSTOP cannot be caught, so the parent puts the
// line modes back itself, as a shell does, and the console layer must take
// single-key mode again on SIGCONT.
// With SIGCONT inherited as ignored (`continue_ignored`) the console layer
// leaves it so, and the program's next look for a key takes single-key mode
// back after a SIGSTOP; the child then reports that SIGCONT is still ignored.
// With `faults` (written as CONSOLE_FAULTS is) the child plants them just
// before the stop, for the restore before it, and plants none once continued.
int stop_and_continue(int stop_signal, bool continue_ignored, const char* faults = nullptr) {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    int go[2];
    if (tty < 0 || pipe(go) != 0) return 3;
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        char c;
        close(go[1]);
        if (read(go[0], &c, 1) != 1) _exit(3);  // until it has the terminal
        if (continue_ignored) signal(SIGCONT, SIG_IGN);
        console::watch_keys();
        print_modes("mode");
        if (faults != nullptr) faulty_calls::plant(faults);
        raise(stop_signal);
        if (faults != nullptr) faulty_calls::plant("");
        if (continue_ignored) {
            console::key_waiting();
            print_modes("continued");
            struct sigaction cont {};
            sigaction(SIGCONT, nullptr, &cont);
            std::printf(cont.sa_handler == SIG_IGN ? "cont: ignored\n" : "cont: not ignored\n");
        } else {
            print_modes("continued");
        }
        std::exit(0);  // the console layer restores the modes on the way out
    }
    setpgid(child, child);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(tty, child);
    close(go[0]);
    if (write(go[1], "g", 1) != 1) return 3;
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (stop_signal == SIGSTOP) {
        struct termios modes {};
        tcgetattr(tty, &modes);
        modes.c_lflag |= ICANON | ECHO;
        tcsetattr(tty, TCSANOW, &modes);
    }
    print_modes(WIFSTOPPED(status) ? "stopped" : "not stopped");
    kill(child, SIGCONT);
    waitpid(child, &status, 0);
    print_modes("end");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

// Single-key mode, then `faults` (written as CONSOLE_FAULTS is) planted for
// the restore on the way out `way`: "exit" (exit(0)), "term" (SIGTERM) or
// "drop" (the console dropped, as when a write to it fails, then exit(0)).
int faulty_restore(const char* way, const char* faults) {
    console::watch_keys();
    print_modes("mode");
    char planted[128];
    const bool drop = std::strcmp(way, "drop") == 0;
    std::snprintf(planted, sizeof planted, "%s%s", faults, drop ? " terminal@1+=5" : "");
    faulty_calls::plant(planted);
    if (drop) console::write_direct("dropped\n");
    if (std::strcmp(way, "term") == 0) raise(SIGTERM);
    std::exit(0);
}

// SIGHUP ignored, as under nohup, and standard error to "stderr.txt" in the
// working folder; single-key mode, "ready", then, once the terminal has hung
// up, exit(0), after a write to the console (which drops it) with `drop`.
int after_hang_up(bool drop) {
    signal(SIGHUP, SIG_IGN);
    const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) return 3;
    console::watch_keys();
    // Opened before "ready": once the terminal has hung up, it cannot be.
    struct pollfd request {
        open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC), POLLIN, 0
    };
    std::printf("ready\n");
    // No key is typed: only the hang-up ends the wait.
    if (request.fd < 0 || poll(&request, 1, milliseconds(10000)) != 1 ||
        (request.revents & POLLHUP) == 0) {
        return 4;
    }
    if (drop) console::write_direct("dropped\n");
    std::exit(0);
}

// The processor's integer division, even by zero (which the sanitizers would
// stop themselves).
__attribute__((no_sanitize("undefined"))) int divide(int n, int d) {
    volatile int divisor = d;
    return n / divisor;
}

// Calls itself until the stack runs out: `depth` never reaches `never`.
__attribute__((noinline)) int overflow_stack(int depth, volatile int* never) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == *never) return frame[0];
    return overflow_stack(depth + 1, never) + frame[0];
}

// Single-key mode, "ready", then the real event behind a signal: a fault, a
// write to a pipe without reader or past the file size limit, a timer, a
// limit of processor time. The console layer must restore the modes.
int real_signal(const char* what) {
    const struct rlimit no_core { 0, 0 };
    setrlimit(RLIMIT_CORE, &no_core);
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr) return 3;
    int ends[2];
    if (std::strcmp(what, "segv") == 0) {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) *static_cast<volatile char*>(page) = 1;  // no access
    } else if (std::strcmp(what, "bus") == 0) {
        // A page of an empty file: no byte behind it.
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(scratch), 0);
        if (page != MAP_FAILED) std::printf("%d\n", *static_cast<volatile char*>(page));
    } else if (std::strcmp(what, "stack") == 0) {
        // A stack of 256 KiB at most: no room is left on it for a handler.
        const struct rlimit small_stack { 256 * 1024, RLIM_INFINITY };
        setrlimit(RLIMIT_STACK, &small_stack);
        volatile int never = -1;
        std::printf("%d\n", overflow_stack(0, &never));
    } else if (std::strcmp(what, "ill") == 0) {
        __builtin_trap();
    } else if (std::strcmp(what, "fpe") == 0) {
        std::printf("%d\n", divide(7, 0));
    } else if (std::strcmp(what, "pipe") == 0 && pipe(ends) == 0) {
        close(ends[0]);
        std::printf("%zd\n", write(ends[1], "x", 1));
    } else if (std::strcmp(what, "alrm") == 0) {
        alarm(1);
    } else if (std::strcmp(what, "vtalrm") == 0 || std::strcmp(what, "prof") == 0) {
        const struct itimerval soon {
            {0, 0}, { 0, 10000 }
        };
        setitimer(what[0] == 'v' ? ITIMER_VIRTUAL : ITIMER_PROF, &soon, nullptr);
    } else if (std::strcmp(what, "xcpu") == 0) {
        const struct rlimit one_second { 1, RLIM_INFINITY };
        setrlimit(RLIMIT_CPU, &one_second);
    }
    for (const std::time_t end = std::time(nullptr) + 20; std::time(nullptr) < end;) {
    }  // busy: the processor timers count only while it runs
    std::printf("not ended\n");
    return 2;
}

// Single-key mode, "ready", then a file size limit lowered to nothing and a
// write: it must fail with EFBIG, not end the program by SIGXFSZ.
int limit_lowered() {
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr) return 3;
    const struct rlimit no_file { 0, 0 };
    setrlimit(RLIMIT_FSIZE, &no_file);
    const ssize_t written = write(fileno(scratch), "x", 1);
    std::printf("write: %zd%s\n", written, written < 0 && errno == EFBIG ? " EFBIG" : "");
    return 0;
}

// Single-key mode, "ready", then the key that ends it: a signal sent meanwhile
// must change nothing.
int key_ends() {
    console::watch_keys();
    print_modes("mode");
    std::printf("ready\n");
    std::printf(wait_for_key(10) ? "key after signal\n" : "no key\n");
    return 0;
}

// A job in a process group of its own, not the terminal's foreground: it must
// neither change the modes (nor stop on SIGTTOU trying) nor see the line the
// test types. Brought to the foreground as fg does (the terminal handed over,
// then SIGCONT), it is in single-key mode and sees that line. With SIGTTOU
// ignored a change of modes from the background would not even stop it: it
// would pass, under the foreground job.
int background(bool ignore_ttou) {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    int ready[2], go[2];
    if (tty < 0 || pipe(ready) != 0 || pipe(go) != 0) return 3;
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        if (ignore_ttou) signal(SIGTTOU, SIG_IGN);
        console::watch_keys();
        print_modes("background");
        std::printf("ready\n");
        struct pollfd typed {
            tty, POLLIN, 0
        };
        poll(&typed, 1, milliseconds(5000));  // the typed line, readable in line mode
        std::printf(console::key_waiting() ? "key: yes\n" : "key: no\n");
        char c = 'r';
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
        print_modes("foreground");
        std::printf(console::key_waiting() ? "key: yes\n" : "key: no\n");
        std::exit(0);
    }
    setpgid(child, child);
    signal(SIGTTOU, SIG_IGN);
    struct pollfd request {
        ready[0], POLLIN, 0
    };
    if (poll(&request, 1, milliseconds(10000)) != 1) {
        int status = 0;
        const bool stopped =
            waitpid(child, &status, WNOHANG | WUNTRACED) == child && WIFSTOPPED(status);
        std::printf(stopped ? "stopped\n" : "no answer\n");
        kill(child, SIGKILL);
        return 4;
    }
    tcsetpgrp(tty, child);
    kill(child, SIGCONT);
    if (write(go[1], "g", 1) != 1) return 3;
    int status = 0;
    waitpid(child, &status, 0);
    tcsetpgrp(tty, getpgrp());
    print_modes("end");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

// Two copies on one terminal, run under this one (the session leader, whose
// end would hang the others up): the first switches to single-key mode, starts
// a second copy (a fresh program, which switches too), and ends first; the
// second reports the modes then and ends. This one reports the modes after both.
int two_copies() {
    int all[2];
    if (pipe(all) != 0) return 3;
    const pid_t first = fork();
    if (first == 0) {
        close(all[0]);  // all[1] stays open in both copies until they end
        execl("/proc/self/exe", "console_probe", "first-of-two", nullptr);
        _exit(3);
    }
    close(all[1]);
    char c;
    while (read(all[0], &c, 1) > 0) {
    }
    waitpid(first, nullptr, 0);
    print_modes("end");
    return 0;
}

int first_of_two() {
    console::watch_keys();
    print_modes("first");
    int up[2], done[2];
    if (pipe(up) != 0 || pipe(done) != 0) return 3;
    const pid_t child = fork();
    if (child == 0) {
        close(up[0]);
        close(done[1]);
        char up_fd[16], done_fd[16];
        std::snprintf(up_fd, sizeof up_fd, "%d", up[1]);
        std::snprintf(done_fd, sizeof done_fd, "%d", done[0]);
        execl("/proc/self/exe", "console_probe", "second-of-two", up_fd, done_fd, nullptr);
        _exit(3);
    }
    close(up[1]);
    close(done[0]);
    char c;
    if (read(up[0], &c, 1) != 1) return 3;
    return 0;  // the pipe `done` closes as this copy ends
}

int second_of_two(int up, int done) {
    console::watch_keys();
    print_modes("second");
    char c = 'u';
    if (write(up, &c, 1) != 1) return 3;
    while (read(done, &c, 1) > 0) {
    }
    // End of file: the first copy has gone, its exit handlers run.
    print_modes("first ended");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "interleave") != 0) console::start();
    if (std::strcmp(mode, "wait") == 0) return wait_for_end(false);
    if (std::strcmp(mode, "exit1") == 0) return wait_for_end(true);
    if (std::strcmp(mode, "ignored-interrupt") == 0) return ignored_interrupt();
    if (std::strcmp(mode, "stop") == 0) return stop_and_continue(SIGTSTP, false);
    if (std::strcmp(mode, "hard-stop") == 0) return stop_and_continue(SIGSTOP, false);
    if (std::strcmp(mode, "ttou-stop") == 0) return stop_and_continue(SIGTTOU, false);
    if (std::strcmp(mode, "ttin-stop") == 0) return stop_and_continue(SIGTTIN, false);
    if (std::strcmp(mode, "stop-cont-ignored") == 0) return stop_and_continue(SIGTSTP, true);
    if (std::strcmp(mode, "faulty-restore") == 0 && argc > 3) {
        if (std::strcmp(argv[2], "stop") == 0) return stop_and_continue(SIGTSTP, false, argv[3]);
        return faulty_restore(argv[2], argv[3]);
    }
    if (std::strcmp(mode, "hang-up-exit") == 0) return after_hang_up(false);
    if (std::strcmp(mode, "hang-up-drop") == 0) return after_hang_up(true);
    if (std::strcmp(mode, "hard-stop-cont-ignored") == 0) return stop_and_continue(SIGSTOP, true);
    if (std::strcmp(mode, "limit-lowered") == 0) return limit_lowered();
    if (std::strcmp(mode, "key-ends") == 0) return key_ends();
    if (std::strcmp(mode, "real") == 0 && argc > 2) return real_signal(argv[2]);
    if (std::strcmp(mode, "background") == 0) return background(false);
    if (std::strcmp(mode, "background-ttou-ignored") == 0) return background(true);
    if (std::strcmp(mode, "two-copies") == 0) return two_copies();
    if (std::strcmp(mode, "first-of-two") == 0) return first_of_two();
    if (std::strcmp(mode, "second-of-two") == 0 && argc > 3)
        return second_of_two(std::atoi(argv[2]), std::atoi(argv[3]));
    const int status = probe::run_shared_mode(mode);
    if (status >= 0) return status;
    std::fprintf(stderr, "console_probe: unknown mode '%s'\n", mode);
    return 64;
}
