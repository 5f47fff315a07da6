// lumbra: lists the odd numbers from 101 to 9999 that pass the Fermat test over
// the 200 bases around half the number.
#include <cinttypes>
#include <cstdio>

#include "command_line/command_line.h"
#include "console/console.h"
#include "lumbra/fermat.h"

namespace {

constexpr command_line::Program kProgram{
    "lumbra",
    "Lists the odd numbers from 101 to 9999 that pass a Fermat test over the 200\n"
    "bases around half the number, in 32-bit arithmetic.\n",
    nullptr};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    console::start();
    console::clear_screen();
    for (cele p = 101; p < 10000; p += 2) {
        if (isprime(p, 100) == 1) std::printf("%" PRIu32 " \n", p);
    }
    return console::finish();
}
