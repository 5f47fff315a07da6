// quenby: one Miller-Rabin trial of 4567 in 32-bit arithmetic; prints "je"
// when it passes.
#include <cstdio>

#include "command_line/command_line.h"
#include "console/console.h"
#include "quenby/miller.h"

namespace {

constexpr command_line::Program kProgram{
    "quenby",
    "Runs one Miller-Rabin trial of the number 4567 in 32-bit arithmetic and\n"
    "prints \"je\" when it passes.\n",
    nullptr};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    console::start();
    console::clear_screen();
    if (rmtest(4567) != 0) std::printf("je\n");
    return console::finish();
}
