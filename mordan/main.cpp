// mordan: prints the product of the first k primes plus one, k = 1 ... 30.
// The digits go straight to the console, the line ends through standard output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "console/console.h"
#include "mordan/euclid.h"
#include "numero/heap.h"
#include "numero/numero.h"

int main() {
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
        byte* text = big.out();
        console::write_direct(reinterpret_cast<const char*>(text));
        heap_free(text);
        std::printf("\n");
    }
    return console::finish();
}
