// quenby: one Miller-Rabin trial of 4567 in 32-bit arithmetic; prints "je"
// when it passes.
#include <cstdio>

#include "console/console.h"
#include "quenby/miller.h"

int main() {
    console::start();
    console::clear_screen();
    if (rmtest(4567) != 0) std::printf("je\n");
    return console::finish();
}
