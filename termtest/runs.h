// Inside termtest: the kinds of run behind `run`, `Started` and `run_child`.
#pragma once

#include <sys/types.h>

#include <functional>

#include "termtest/launch.h"
#include "termtest/terminal.h"

namespace termtest::detail {

// Runs the program on a pseudo-terminal fed to the emulator (pty_run.cpp).
Result run_in_terminal(const Launch& launch, const Options& options);

// Runs the program with no controlling terminal, standard output and error
// collected (detached_run.cpp).
Result run_detached(const Launch& launch, const Options& options);

// Starts a child whose standard output and error go to pipes, collected into
// the result: `start` gets the pipes' write ends and returns the child's pid
// (negative when it could not start) (piped_run.cpp).
Result run_piped(const std::function<pid_t(int out, int err)>& start, int timeout_seconds);

}  // namespace termtest::detail
