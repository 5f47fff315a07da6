// The terminal harness: runs a program on a pseudo-terminal whose output drives
// libvterm, or detached from any terminal.
#include "termtest/terminal.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace termtest {
namespace {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;

using Clock = std::chrono::steady_clock;

// The argument vector and environment of the program, built before fork so
// the child only has to call exec.
struct Launch {
    std::vector<std::string> arg_text;
    std::vector<std::string> env_text;
    std::vector<char*> argv;
    std::vector<char*> envp;
    uid_t nobody_uid = 65534;  // the user and group of an unprivileged run
    gid_t nobody_gid = 65534;
};

// The name part of a "NAME=value" entry.
std::string env_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// True for the test heap's variables, which a program never inherits.
bool test_heap_variable(const std::string& name) {
    return name == "NUMERO_FAIL_ALLOC" || name == "NUMERO_ALLOC_STATS";
}

// The extra entries of the run: TERM, the test heap's, then the caller's.
std::vector<std::string> wanted_entries(const Options& options) {
    std::vector<std::string> wanted = {"TERM=xterm"};
    if (options.fail_allocation != 0)
        wanted.push_back("NUMERO_FAIL_ALLOC=" + std::to_string(options.fail_allocation));
    if (!options.allocation_stats.empty())
        wanted.push_back("NUMERO_ALLOC_STATS=" + options.allocation_stats);
    wanted.insert(wanted.end(), options.env.begin(), options.env.end());
    return wanted;
}

// The caller's environment without the test heap's variables, then the wanted
// entries, each replacing an inherited entry of the same name.
std::vector<std::string> program_environment(const Options& options) {
    const std::vector<std::string> wanted = wanted_entries(options);
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = test_heap_variable(env_name(text));
        for (const std::string& w : wanted) replaced = replaced || env_name(w) == env_name(text);
        if (!replaced) result.push_back(text);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        bool overridden = false;  // a later entry of the same name wins
        for (std::size_t j = i + 1; j < wanted.size(); ++j)
            overridden = overridden || env_name(wanted[j]) == env_name(wanted[i]);
        if (!overridden) result.push_back(wanted[i]);
    }
    return result;
}

// The Windows build tree the programs run from under Wine, or "".
std::string windows_tree() {
    const char* tree = std::getenv("TERMTEST_WINDOWS_TREE");
    return tree != nullptr ? tree : "";
}

// The command that runs `program`: itself, or under Wine, for a program of
// this build tree, wine and the .exe at the same place in the Windows tree.
std::vector<std::string> command(const std::string& program) {
    const std::string tree = windows_tree();
    if (tree.empty()) return {program};
    const std::string native = std::string(TERMTEST_BUILD_TREE) + "/";
    if (program.compare(0, native.size(), native) != 0) return {program};
    return {"/usr/bin/wine", tree + "/" + program.substr(native.size()) + ".exe"};
}

void prepare(Launch& launch, const std::string& program, const Options& options,
             const std::vector<std::string>& args) {
    launch.arg_text = command(program);
    launch.arg_text.insert(launch.arg_text.end(), args.begin(), args.end());
    launch.env_text = program_environment(options);
    for (std::string& a : launch.arg_text) launch.argv.push_back(a.data());
    launch.argv.push_back(nullptr);
    for (std::string& e : launch.env_text) launch.envp.push_back(e.data());
    launch.envp.push_back(nullptr);
    if (const struct passwd* nobody = getpwnam("nobody")) {
        launch.nobody_uid = nobody->pw_uid;
        launch.nobody_gid = nobody->pw_gid;
    }
}

// In the child: a message on standard error, then the end with status 127.
// Only async-signal-safe calls: the child of a threaded test may not allocate.
[[noreturn]] void child_fail(const char* what) {
    const char* parts[] = {"termtest: ", what, " failed\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    }
    _exit(127);
}

// In the child: the signal state of a fresh login, whatever the test runner set
// (a runner started from Python ignores SIGPIPE and SIGXFSZ, for one). SIGKILL
// and SIGSTOP refuse, and are at their defaults anyway.
void reset_signals() {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the child: no file grows past `bytes`, and a write past it fails instead
// of ending the program by SIGXFSZ.
void limit_file_size(std::uint64_t bytes) {
    const struct rlimit limit { bytes, bytes };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) child_fail("setrlimit");
    signal(SIGXFSZ, SIG_IGN);
}

// In the child: opens the program while still root, gives up root for nobody's
// user and group (no supplementary groups), then runs the program. Not root:
// runs it as it is.
[[noreturn]] void exec_unprivileged(const Launch& launch) {
    if (geteuid() != 0) execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    const int program = open(launch.argv[0], O_RDONLY | O_CLOEXEC);
    if (program < 0) child_fail("open");
    if (setgroups(0, nullptr) != 0) child_fail("setgroups");
    if (setgid(launch.nobody_gid) != 0) child_fail("setgid");
    if (setuid(launch.nobody_uid) != 0) child_fail("setuid");
    if (setuid(0) == 0) child_fail("giving up root");
    fexecve(program, launch.argv.data(), launch.envp.data());
    child_fail("exec");
}

// In the child: working folder, standard output, limits, then exec.
[[noreturn]] void exec_program(const Options& options, const Launch& launch) {
    reset_signals();
    if (!options.workdir.empty() && chdir(options.workdir.c_str()) != 0) child_fail("chdir");
    if (!options.stdout_file.empty()) {
        const int fd = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) child_fail("stdout_file");
        if (dup2(fd, STDOUT_FILENO) < 0) child_fail("dup2");
        close(fd);
    }
    if (options.stdout_closed) close(STDOUT_FILENO);
    if (options.file_size_limit != 0) limit_file_size(options.file_size_limit);
    if (options.unprivileged) exec_unprivileged(launch);
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    child_fail("exec");
}

// In the child, the terminal's session leader: runs the program as a shell
// with job control runs `program &`, in a process group of its own, and waits
// for it. Ends with its exit status or 128 + the signal that ended it; should
// it stop, kills it and ends with 125.
[[noreturn]] void run_as_job(const Options& options, const Launch& launch) {
    reset_signals();
    const pid_t parent = getpid();
    const pid_t job = fork();
    if (job < 0) child_fail("fork");
    if (job == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a run killed at its deadline takes the job along
        if (getppid() != parent) _exit(127);
        exec_program(options, launch);
    }
    setpgid(job, job);  // either side may come first, as in a shell
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) < 0) {
        if (errno != EINTR) child_fail("waitpid");
    }
    if (WIFSTOPPED(status)) {
        const char message[] = "termtest: the background job stopped\n";
        if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        }
        kill(job, SIGKILL);
        waitpid(job, &status, 0);
        _exit(125);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// In the child: lets the terminal's line discipline take in the keys typed
// ahead, so they are echoed and queued under the modes they were typed in.
// The master's write only hands them to a kernel worker; a poll of the
// terminal waits for that worker when no input is ready yet.
void settle_input() {
    struct pollfd request {
        STDIN_FILENO, POLLIN, 0
    };
    while (poll(&request, 1, 0) < 0 && errno == EINTR) {
    }
}

// Writes all of `text` to `fd`.
void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Appends the UTF-8 form of `code` to `out`.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The emulated terminal the program's output is fed to.
class Emulator {
  public:
    Emulator() : vt_(vterm_new(screen_rows, screen_cols)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const char* bytes, std::size_t length) { vterm_input_write(vt_, bytes, length); }

    // Row `row` (0-based) as UTF-8 text, trailing blanks removed.
    std::string row(int row) const {
        std::string text;
        for (int col = 0; col < screen_cols; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            if (cell.chars[0] == 0xFFFFFFFFu) continue;  // right half of a wide character
            if (cell.chars[0] == 0) {
                text += ' ';
                continue;
            }
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
                append_utf8(text, cell.chars[i]);
            if (cell.width > 1) col += cell.width - 1;
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int r = 0; r < screen_rows; ++r) all.push_back(row(r));
        return all;
    }

    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// The index of the last byte of the escape sequence (ECMA-48) that starts with
// the ESC at `at`; the end of `text` when it is cut short.
std::size_t escape_end(const std::string& text, std::size_t at) {
    const auto in = [&](std::size_t k, char low, char high) {
        return k < text.size() && text[k] >= low && text[k] <= high;
    };
    std::size_t k = at + 1;
    if (k >= text.size()) return at;
    const char kind = text[k];
    if (kind == '[') {  // CSI: parameters and intermediates, then a final byte
        ++k;
        while (in(k, 0x20, 0x3f)) ++k;
        return std::min(k, text.size() - 1);
    }
    if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
        // OSC, DCS, SOS, PM, APC: a string up to BEL or ST (ESC \).
        for (++k; k < text.size(); ++k) {
            if (text[k] == '\a') return k;
            if (text[k] == '\x1b' && k + 1 < text.size() && text[k + 1] == '\\') return k + 1;
        }
        return text.size() - 1;
    }
    while (in(k, 0x20, 0x2f)) ++k;  // intermediates, as in ESC ( B, then the final byte
    return std::min(k, text.size() - 1);
}

std::string join_rows(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += '\n';
        text += rows[i];
    }
    return text;
}

// Watches the output for the moment to send keys_after and signal_after.
class Trigger {
  public:
    explicit Trigger(const Options& options)
        : options_(options),
          pending_(!options.keys_after.empty() || options.signal_after != 0 || options.hang_up) {}

    // Sends the signal, then the keys, once the awaited text has appeared on
    // the screen or in the output; true when the terminal is to hang up now.
    bool check(const Emulator& emulator, const std::string& output, pid_t pid, int master) {
        if (!pending_ || output.empty() || !seen(emulator, output)) return false;
        pending_ = false;
        if (options_.signal_after != 0) kill(pid, options_.signal_after);
        // Wine's console takes its terminal out of line mode a moment after the
        // program's first look at the keyboard: a key sent at once could meet
        // the terminal's own echo, or be lost.
        if (under_wine() && !options_.keys_after.empty()) usleep(100000);
        write_all(master, options_.keys_after);
        return options_.hang_up;
    }

  private:
    bool seen(const Emulator& emulator, const std::string& output) {
        const std::string& text = options_.wait_for;
        if (text.empty()) return true;
        const std::size_t from = searched_ > text.size() ? searched_ - text.size() : 0;
        searched_ = output.size();
        if (output.find(text, from) != std::string::npos) return true;
        return join_rows(emulator.rows()).find(text) != std::string::npos;
    }

    const Options& options_;
    bool pending_;
    std::size_t searched_ = 0;
};

// Milliseconds from now until `deadline`, at least 0.
int millis_until(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the program to end, killing it when the deadline passes.
void wait_until(pid_t pid, Clock::time_point deadline, Result& result) {
    while (waitpid(pid, &result.wait_status, WNOHANG) != pid) {
        if (!result.timed_out && Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            result.timed_out = true;
        }
        usleep(5000);
    }
}

// Reads the master until the program and everything holding the terminal is
// gone (EIO), or, once the program has been reaped, until the output stops.
// Kills the program when the deadline passes. Closes the master (-1) for a
// hang-up.
void pump(int& master, pid_t pid, const Options& options, Emulator& emulator, Result& result) {
    Trigger trigger(options);
    const auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
    bool reaped = false;
    char buffer[65536];
    for (;;) {
        if (!result.timed_out && Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            result.timed_out = true;
        }
        struct pollfd request {
            master, POLLIN, 0
        };
        const int wait_ms =
            reaped ? 200 : (result.timed_out ? 100 : std::min(100, millis_until(deadline)));
        const int ready = poll(&request, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // EIO: no one holds the terminal any more
            result.output.append(buffer, static_cast<std::size_t>(n));
            emulator.feed(buffer, static_cast<std::size_t>(n));
            if (!reaped && trigger.check(emulator, result.output, pid, master)) {
                close(master);
                master = -1;
                wait_until(pid, deadline, result);
                return;
            }
            continue;
        }
        if (reaped) break;  // the program has ended and its output has stopped
        if (waitpid(pid, &result.wait_status, WNOHANG) == pid) reaped = true;
    }
    if (!reaped) {
        while (waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
        }
    }
}

Result run_in_terminal(const Launch& launch, const Options& options) {
    Result result;
    result.wait_status = -1;  // neither exited nor killed, should the start fail
    int go[2];
    if (pipe2(go, O_CLOEXEC) != 0) {
        std::perror("termtest: pipe");
        return result;
    }
    struct winsize size {};
    size.ws_row = screen_rows;
    size.ws_col = screen_cols;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("termtest: forkpty");
        close(go[0]);
        close(go[1]);
        return result;
    }
    if (pid == 0) {
        // Wait until the keys typed ahead are in the terminal's input queue.
        close(go[1]);
        char c;
        while (read(go[0], &c, 1) < 0 && errno == EINTR) {
        }
        settle_input();
        if (options.background) run_as_job(options, launch);
        exec_program(options, launch);
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);  // no later child may hold this terminal open
    close(go[0]);
    write_all(master, options.keys_typed_ahead);
    close(go[1]);
    Emulator emulator;
    pump(master, pid, options, emulator, result);
    if (master >= 0) {
        tcgetattr(master, &result.modes);
        close(master);
    }
    result.rows = emulator.rows();
    const VTermPos cursor = emulator.cursor();
    result.cursor_row = cursor.row + 1;
    result.cursor_col = cursor.col + 1;
    return result;
}

// A pipe whose ends are closed in every other child: with threads starting
// programs at once, no child may keep another run's pipe open.
bool open_pipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) == 0) return true;
    std::perror("termtest: pipe");
    return false;
}

void close_pipe(int ends[2]) {
    close(ends[0]);
    close(ends[1]);
}

// Reads what is ready on the open ends of `requests` into `texts`; an end that
// reaches end of file (or fails) is closed. The number of ends still open.
int read_ready(struct pollfd (&requests)[2], std::string* const (&texts)[2]) {
    char buffer[65536];
    int open_ends = 0;
    for (int i = 0; i < 2; ++i) {
        if (requests[i].fd < 0) continue;
        ++open_ends;
        if (requests[i].revents == 0) continue;
        const ssize_t n = read(requests[i].fd, buffer, sizeof buffer);
        if (n > 0) texts[i]->append(buffer, static_cast<std::size_t>(n));
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        requests[i].fd = -1;
        --open_ends;
    }
    return open_ends;
}

// Reads standard output and error of a child until both reach end of file or,
// once the child has been reaped, until they stop; kills it when the deadline
// passes. Whatever fails, it returns with the child reaped.
void collect(pid_t pid, int out, int err, int timeout_seconds, Result& result) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
    struct pollfd requests[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* const texts[2] = {&result.output, &result.errors};
    bool reaped = false;
    for (;;) {
        if (!reaped && !result.timed_out && Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            result.timed_out = true;
        }
        const int ready = poll(requests, 2, reaped ? 200 : 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            if (read_ready(requests, texts) == 0) break;
            continue;
        }
        if (reaped) break;  // the child has ended and the output has stopped
        if (waitpid(pid, &result.wait_status, WNOHANG) == pid) reaped = true;
    }
    if (!reaped) {
        while (waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Starts a child whose standard output and error go to pipes, collected into
// the result: `start` gets the pipes' write ends and returns the child's pid
// (negative when it could not start).
Result run_piped(const std::function<pid_t(int out, int err)>& start, int timeout_seconds) {
    Result result;
    result.wait_status = -1;
    int out[2], err[2];
    if (!open_pipe(out)) return result;
    if (!open_pipe(err)) {
        close_pipe(out);
        return result;
    }
    const pid_t pid = start(out[1], err[1]);
    close(out[1]);
    close(err[1]);
    if (pid > 0) collect(pid, out[0], err[0], timeout_seconds, result);
    close(out[0]);
    close(err[0]);
    return result;
}

// Spawns the program in a session of its own, with no controlling terminal:
// standard input from /dev/null, standard output and error to `out` and `err`
// (standard output to stdout_file, or closed, when the options say so), the
// signals as in a fresh login. posix_spawn, not fork: many runs at once from
// the threads of a sweep would queue on the copies of the test's memory map.
pid_t spawn_detached(const Launch& launch, const Options& options, int out, int err) {
    if (options.background || options.file_size_limit != 0 || options.unprivileged) {
        std::fputs("termtest: background, file_size_limit and unprivileged need a terminal\n",
                   stderr);
        return -1;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!options.workdir.empty())
        posix_spawn_file_actions_addchdir_np(&files, options.workdir.c_str());
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, err, STDERR_FILENO);
    if (!options.stdout_file.empty()) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, options.stdout_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (options.stdout_closed) posix_spawn_file_actions_addclose(&files, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;  // every signal at its default, none blocked, as reset_signals
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, launch.argv[0], &files, &attributes, launch.argv.data(),
                                   launch.envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        std::fprintf(stderr, "termtest: cannot start %s: %s\n", launch.argv[0],
                     std::strerror(failed));
        return -1;
    }
    return pid;
}

}  // namespace

bool Result::line_mode() const {
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

bool Result::exited() const {
    return WIFEXITED(wait_status);
}

int Result::exit_code() const {
    return exited() ? WEXITSTATUS(wait_status) : -1;
}

int Result::term_signal() const {
    return WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
}

std::string Result::screen() const {
    return join_rows(rows);
}

Result run(const std::string& program, const Options& options,
           const std::vector<std::string>& args) {
    Launch launch;
    prepare(launch, program, options, args);
    std::fflush(nullptr);  // nothing buffered may be written twice by the child
    if (!options.no_terminal) return run_in_terminal(launch, options);
    const auto start = [&](int out, int err) { return spawn_detached(launch, options, out, err); };
    return run_piped(start, options.timeout_seconds);
}

Started::Started(const std::string& program, const Options& options,
                 const std::vector<std::string>& args) {
    Launch launch;
    prepare(launch, program, options, args);
    std::fflush(nullptr);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    pid_ = spawn_detached(launch, options, null_fd, STDERR_FILENO);
    close(null_fd);
}

Started::~Started() {
    if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return;  // reaped, or just now
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

Result run_child(const std::function<void()>& body, int timeout_seconds) {
    std::fflush(nullptr);
    const auto start = [&](int out, int err) {
        const pid_t pid = fork();
        if (pid < 0) std::perror("termtest: fork");
        if (pid == 0) {
            if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) child_fail("dup2");
            body();
            std::fflush(nullptr);
            _exit(0);
        }
        return pid;
    };
    return run_piped(start, timeout_seconds);
}

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/termtest-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool under_wine() {
    return !windows_tree().empty();
}

// A text file as a Windows program writes it: "\r\n" becomes "\n", and a bare
// "\n" shows as "<LF>\n", so that it cannot pass for a line end.
std::string windows_text(const std::string& text) {
    std::string lines;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) lines += "<LF>";
        lines += text[k];
    }
    return lines;
}

std::optional<std::string> read_file(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(in) != 0;  // a folder opens, but cannot be read
    std::fclose(in);
    if (failed) return std::nullopt;
    return under_wine() ? windows_text(text) : text;
}

std::string console_text(const std::string& output) {
    std::string text;
    for (std::size_t k = 0; k < output.size(); ++k) {
        const char c = output[k];
        if (c == '\x1b') {
            k = escape_end(output, k);
        } else if (c == '\r' && k + 1 < output.size() && output[k + 1] == '\n') {
            continue;
        } else {
            text += c;
        }
    }
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace termtest
