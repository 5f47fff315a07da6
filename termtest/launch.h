// Inside termtest: how a program is launched. The parent builds everything
// before fork (launch.cpp); the child then only sets itself up and calls exec
// (exec.cpp), with async-signal-safe calls alone.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "termtest/terminal.h"

namespace termtest::detail {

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

// Fills `launch` for `program` with `args` under `options`: the command (the
// program, or under Wine its .exe through wine) and the environment.
void prepare(Launch& launch, const std::string& program, const ProgramOptions& options,
             const std::vector<std::string>& args);

// The Windows build tree the programs run from under Wine, or "".
std::string windows_tree();

// In the child: a message on standard error, then the end with status 127.
[[noreturn]] void child_fail(const char* what);

// In the child: the signal state of a fresh login.
void reset_signals();

// In the child of a run in the terminal: working folder, standard output,
// limits, then exec.
[[noreturn]] void exec_program(const Options& options, const Launch& launch);

}  // namespace termtest::detail
