// Inside termtest: the kinds of run behind `run`, `Started` and `run_child`.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <functional>
#include <span>

#include "termtest/launch.h"
#include "termtest/terminal.h"

namespace termtest::detail {

// Runs the program on a pseudo-terminal fed to the emulator (pty_run.cpp).
Result run_in_terminal(const Launch& launch, const Options& options);

// Runs the program with no controlling terminal, standard output and error
// collected (detached_run.cpp).
Result run_detached(const Launch& launch, const DetachedOptions& options);

// Starts a child whose standard output and error go to pipes, collected into
// the result: `start` gets the pipes' write ends and returns the child's pid
// (negative when it could not start) (piped_run.cpp).
// What the reader of a run's output makes of what was ready.
enum class Reading { more, done };

// Follows a started program to its end (follow.cpp): polls `ends` and lets
// `read_ready` take what is ready (it is told whether the program has been
// reaped) until it says done, or, once the program has been reaped, until the
// output stays quiet; kills the program (SIGKILL, `timed_out`) after
// `timeout_seconds` times the time scale. Returns with the program reaped.
void follow(pid_t pid, std::span<struct pollfd> ends, int timeout_seconds,
            const std::function<Reading(bool reaped)>& read_ready, Result& result);

Result run_piped(const std::function<pid_t(int out, int err)>& start, int timeout_seconds);

}  // namespace termtest::detail
