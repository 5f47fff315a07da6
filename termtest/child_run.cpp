// The child run: a function of the test run in a forked child, its output
// collected as a detached program's.
#include <unistd.h>

#include <cstdio>

#include "termtest/runs.h"

namespace termtest {

Result run_child(const std::function<void()>& body, int timeout_seconds) {
    std::fflush(nullptr);
    const auto start = [&](int out, int err) {
        const pid_t pid = fork();
        if (pid < 0) std::perror("termtest: fork");
        if (pid == 0) {
            if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
                detail::child_fail("dup2");
            body();
            std::fflush(nullptr);
            _exit(0);
        }
        return pid;
    };
    return detail::run_piped(start, timeout_seconds);
}

}  // namespace termtest
