// mordan: prints the product of the first k primes plus one, k = 1 ... 30.
// The digits go straight to the console, the line ends through standard output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "command_line/command_line.h"
#include "console/console.h"
#include "mordan/euclid.h"
#include "numero/numero.h"
#include "numero/numero_text.h"

namespace {

constexpr command_line::Program kProgram{
    "mordan", "Prints the product of the first k primes plus one, for k = 1 to 30.\n", nullptr};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = command_line::handle(argc, argv, kProgram); status >= 0) return status;
    console::start();
    std::uint8_t PRIME[30];
    std::copy(std::begin(FIRST_PRIMES), std::end(FIRST_PRIMES), PRIME);
    numero hlp;
    numero sum;
    numero big;
    numero jedna;
    sum.add(1);
    jedna.add(1);
    console::clear_screen();
    for (std::int16_t i = 0; i <= 29; i++) {
        next_euclid(PRIME[i], &hlp, &sum, &big, &jedna);
        const numero_text text(big.out());
        console::write_direct(text.c_str());
        std::printf("\n");
    }
    return console::finish();
}
