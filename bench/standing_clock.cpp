// The generator of the counting builds, linked in place of
// console/generator.cpp: the C library's rand seeded from a clock that stands
// at 1700000000 (2023-11-14 22:13:20 UTC), so every Miller-Rabin trial of
// every run draws the same bases and every run makes the same 268,896,180
// subtractions.
#include <cstdlib>
#include <ctime>

#include "console/console.h"

namespace console {

namespace {

constexpr std::time_t kStandingSecond = 1700000000;

}  // namespace

void randomize() {
    std::srand(static_cast<unsigned>(kStandingSecond & 0xFFFF));
}

std::int16_t random(std::int16_t n) {
    const std::int32_t r = std::rand() & 0x7FFF;
    return static_cast<std::int16_t>(r * n / 32768);
}

}  // namespace console
