// The entries of the harness: `run` in the terminal or detached, by the kind of
// options; a result's exit status, modes and screen.
#include "termtest/terminal.h"

#include <sys/wait.h>

#include <cstdio>

#include "termtest/emulator.h"
#include "termtest/runs.h"

namespace termtest {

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
    return detail::join_rows(rows);
}

Result run(const std::string& program, const Options& options,
           const std::vector<std::string>& args) {
    detail::Launch launch;
    detail::prepare(launch, program, options, args);
    std::fflush(nullptr);  // nothing buffered may be written twice by the child
    return detail::run_in_terminal(launch, options);
}

Result run(const std::string& program, const DetachedOptions& options,
           const std::vector<std::string>& args) {
    detail::Launch launch;
    detail::prepare(launch, program, options, args);
    std::fflush(nullptr);
    return detail::run_detached(launch, options);
}

}  // namespace termtest
