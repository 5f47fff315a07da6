// The terminal harness: runs a program on a pseudo-terminal whose output drives
// libvterm, or detached from any terminal.
#include "termtest/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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
};

// The name part of a "NAME=value" entry.
std::string env_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The caller's environment with TERM set to what the emulator understands,
// then the extra entries, each replacing an inherited entry of the same name.
std::vector<std::string> program_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> wanted = {"TERM=xterm"};
    wanted.insert(wanted.end(), extra.begin(), extra.end());
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& w : wanted) replaced = replaced || env_name(w) == env_name(text);
        if (!replaced) result.push_back(text);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        bool overridden = false;  // a later extra entry of the same name wins
        for (std::size_t j = i + 1; j < wanted.size(); ++j)
            overridden = overridden || env_name(wanted[j]) == env_name(wanted[i]);
        if (!overridden) result.push_back(wanted[i]);
    }
    return result;
}

void prepare(Launch& launch, const std::string& program, const Options& options,
             const std::vector<std::string>& args) {
    launch.arg_text.push_back(program);
    launch.arg_text.insert(launch.arg_text.end(), args.begin(), args.end());
    launch.env_text = program_environment(options.env);
    for (std::string& a : launch.arg_text) launch.argv.push_back(a.data());
    launch.argv.push_back(nullptr);
    for (std::string& e : launch.env_text) launch.envp.push_back(e.data());
    launch.envp.push_back(nullptr);
}

// In the child: a message on standard error, then the end with status 127.
[[noreturn]] void child_fail(const char* what) {
    const char* reason = std::strerror(errno);
    dprintf(STDERR_FILENO, "termtest: %s: %s\n", what, reason);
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

// In the child: working folder, standard output, then exec.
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
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    child_fail("exec");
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
        exec_program(options, launch);
    }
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

// A plain child in a session of its own: no controlling terminal at all.
Result run_detached(const Launch& launch, const Options& options) {
    Result result;
    result.wait_status = -1;
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("termtest: fork");
        return result;
    }
    if (pid == 0) {
        setsid();
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0) child_fail("/dev/null");
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
        exec_program(options, launch);
    }
    wait_until(pid, Clock::now() + std::chrono::seconds(options.timeout_seconds), result);
    return result;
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
    return options.no_terminal ? run_detached(launch, options) : run_in_terminal(launch, options);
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

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string console_text(const std::string& output) {
    std::string text;
    for (std::size_t k = 0; k < output.size(); ++k) {
        const char c = output[k];
        if (c == '\x1b') {
            // ESC [ parameters final-byte, or ESC and one character.
            if (k + 1 < output.size() && output[k + 1] == '[') {
                k += 2;
                while (k < output.size() && (output[k] < 0x40 || output[k] > 0x7e)) ++k;
            } else {
                ++k;
            }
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
