// The clock-seeded generator: the C library's rand, seeded from time.
#include <cassert>
#include <cstdlib>
#include <ctime>

#include "console/console.h"

namespace console {
namespace {

std::int32_t pinned_value = -1;  // the pinned generator value, or -1

}  // namespace

void randomize() {
    std::srand(static_cast<unsigned>(std::time(nullptr) & 0xFFFF));
}

std::int16_t random(std::int16_t n) {
    const std::int32_t r = pinned_value >= 0 ? pinned_value : (std::rand() & 0x7FFF);
    const std::int32_t product = r * n;
    return static_cast<std::int16_t>(product / 32768);
}

void pin_generator(std::int32_t value) {
    assert(value <= 32767);
    pinned_value = value < 0 ? -1 : value;
}

}  // namespace console
