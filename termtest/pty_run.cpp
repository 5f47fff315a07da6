// The run on a pseudo-terminal: the program on the slave side (as a job of its
// own when it runs in the background), its output read from the master into
// the emulator, keys and signals sent once awaited text appears.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "termtest/emulator.h"
#include "termtest/runs.h"
#include "termtest/time_scale.h"

namespace termtest::detail {
namespace {

// In the session leader, once the job has stopped: kills every process of
// the job's group and reaps them all, then ends with 125. The leader outlives
// them on purpose: its end takes the terminal away from the session, and a
// member still alive then (the shell's child, not yet stopped by the SIGTTOU
// sent to its group) would find its tcsetattr no longer checked and change
// the modes. As the group's subreaper, the leader inherits the members the
// killed shell leaves behind, so the wait covers them too.
[[noreturn]] void end_stopped_job(pid_t job) {
    const char message[] = "termtest: the background job stopped\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    kill(-job, SIGKILL);
    int status = 0;
    while (waitpid(-job, &status, 0) > 0 || errno == EINTR) {
    }
    _exit(125);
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
    if (WIFSTOPPED(status)) end_stopped_job(job);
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

// The longest wait for a held program to stop, or for the signal sent to it
// to be pending.
constexpr std::chrono::seconds kHoldWait{10};

// The text of /proc/PID/NAME, or "" once the program is gone.
std::string proc_text(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// True when the program is stopped: the state after the name in its stat.
bool is_stopped(pid_t pid) {
    const std::string stat = proc_text(pid, "stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end, 3, ") T") == 0;
}

// True when a signal waits for the program: its own or its process's pending
// set (SigPnd, ShdPnd in its status) is not empty.
bool has_pending_signal(pid_t pid) {
    std::istringstream status(proc_text(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        const bool pending = line.starts_with("SigPnd:") || line.starts_with("ShdPnd:");
        if (pending && line.find_first_not_of("0\t ", 7) != std::string::npos) return true;
    }
    return false;
}

// Waits until `event` holds for the program, for kHoldWait (times the time
// scale) at most.
void wait_for_event(pid_t pid, bool (*event)(pid_t)) {
    const auto deadline = std::chrono::steady_clock::now() + scaled(kHoldWait);
    while (!event(pid) && std::chrono::steady_clock::now() < deadline) usleep(1000);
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
        if (options_.held) wait_for_event(pid, is_stopped);
        if (options_.signal_after != 0) kill(pid, options_.signal_after);
        // Wine's console takes its terminal out of line mode a moment after the
        // program's first look at the keyboard: a key sent at once could meet
        // the terminal's own echo, or be lost.
        if (under_wine() && !options_.keys_after.empty()) usleep(100000);
        write_all(master, options_.keys_after);
        if (options_.held) {
            wait_for_event(pid, has_pending_signal);  // a key's signal comes from a kernel worker
            kill(pid, SIGCONT);
        }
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

// Reads the master until the program and everything holding the terminal is
// gone (EIO), or, once the program has been reaped, until the output stops.
// Kills the program when the deadline passes. Closes the master (-1) for a
// hang-up.
void pump(int& master, pid_t pid, const Options& options, Emulator& emulator, Result& result) {
    Trigger trigger(options);
    char buffer[65536];
    const auto read_master = [&](bool reaped) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return Reading::more;
        if (n <= 0) return Reading::done;  // EIO: no one holds the terminal any more
        result.output.append(buffer, static_cast<std::size_t>(n));
        emulator.feed(buffer, static_cast<std::size_t>(n));
        if (reaped || !trigger.check(emulator, result.output, pid, master)) return Reading::more;
        close(master);
        master = -1;
        return Reading::done;
    };
    struct pollfd request {
        master, POLLIN, 0
    };
    follow(pid, std::span(&request, 1), options.timeout_seconds, read_master, result);
}

}  // namespace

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

}  // namespace termtest::detail
