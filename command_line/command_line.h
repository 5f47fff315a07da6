// The command line of the six programs: --help or --version, alone, and no
// other argument. Without arguments a program runs its job as it always has.
#pragma once

namespace command_line {

// What a program's help says about it.
struct Program {
    const char* name;     // the program's name, as its manual page has it
    const char* summary;  // what it does: whole lines, each ending in "\n"
    const char* file;     // the file it writes in the current folder; null: none
};

// Reads the command line; every program calls it first. Without arguments it
// returns -1, having done nothing, and the program runs. Otherwise the program
// ends with the status returned: --help or --version alone prints the help or
// the version on standard output, 0 (1, as `console::finish`, when it could
// not be delivered); any other argument, or a second one, gets one line on
// standard error that names it and points to --help, 2.
int handle(int argc, char** argv, const Program& program);

}  // namespace command_line
