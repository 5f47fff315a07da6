// lumbra: lists the odd numbers from 101 to 9999 that pass the Fermat test over
// the 200 bases around half the number.
#include <cinttypes>
#include <cstdio>

#include "console/console.h"
#include "lumbra/fermat.h"

int main() {
    console::start();
    console::clear_screen();
    for (cele p = 101; p < 10000; p += 2) {
        if (isprime(p, 100) == 1) std::printf("%" PRIu32 " \n", p);
    }
    return console::finish();
}
