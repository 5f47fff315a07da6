// The detached run: the program spawned in a session of its own, with no
// controlling terminal; `Started` lets it run on while the test goes on.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "termtest/runs.h"

namespace termtest {
namespace detail {
namespace {

// Spawns the program in a session of its own, with no controlling terminal:
// standard input from /dev/null, standard output and error to `out` and `err`
// (standard output to stdout_file, or closed, when the options say so), the
// signals as in a fresh login. posix_spawn, not fork: many runs at once from
// the threads of a sweep would queue on the copies of the test's memory map.
pid_t spawn_detached(const Launch& launch, const DetachedOptions& options, int out, int err) {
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
    if (options.stderr_closed) posix_spawn_file_actions_addclose(&files, STDERR_FILENO);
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

Result run_detached(const Launch& launch, const DetachedOptions& options) {
    const auto start = [&](int out, int err) { return spawn_detached(launch, options, out, err); };
    return run_piped(start, options.timeout_seconds);
}

}  // namespace detail

Started::Started(const std::string& program, const DetachedOptions& options,
                 const std::vector<std::string>& args) {
    detail::Launch launch;
    detail::prepare(launch, program, options, args);
    std::fflush(nullptr);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    pid_ = detail::spawn_detached(launch, options, null_fd, STDERR_FILENO);
    close(null_fd);
}

Started::~Started() {
    if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return;  // reaped, or just now
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

}  // namespace termtest
