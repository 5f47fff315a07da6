// The child's side of a launch: from fork to exec, its signals, working
// folder, standard output, limits and user. Only async-signal-safe calls: the
// child of a threaded test may not allocate.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "termtest/launch.h"

namespace termtest::detail {
namespace {

// No file grows past `bytes`; with SIGXFSZ ignored (`ignored`), a write past it
// fails instead of ending the program by that signal.
void limit_file_size(std::uint64_t bytes, bool ignored) {
    const struct rlimit limit { bytes, bytes };
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) child_fail("setrlimit");
    if (ignored) signal(SIGXFSZ, SIG_IGN);
}

// Opens the program while still root, gives up root for nobody's user and
// group (no supplementary groups), then runs the program. Not root: runs it as
// it is.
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

}  // namespace

[[noreturn]] void child_fail(const char* what) {
    const char* parts[] = {"termtest: ", what, " failed\n"};
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    }
    _exit(127);
}

// Whatever the test runner set (a runner started from Python ignores SIGPIPE
// and SIGXFSZ, for one). SIGKILL and SIGSTOP refuse, and are at their defaults
// anyway.
void reset_signals() {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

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
    if (options.stderr_closed) close(STDERR_FILENO);
    if (options.file_size_limit != 0) {
        limit_file_size(options.file_size_limit, !options.file_size_signal_default);
    }
    if (options.unprivileged) exec_unprivileged(launch);
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    child_fail("exec");
}

}  // namespace termtest::detail
