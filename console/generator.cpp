// The clock-seeded generator: the C library's rand, seeded from time.
#include <cstdlib>
#include <ctime>

#include "console/console.h"

namespace console {

void randomize() {
    std::srand(static_cast<unsigned>(std::time(nullptr) & 0xFFFF));
}

std::int16_t random(std::int16_t n) {
    const std::int32_t r = std::rand() & 0x7FFF;
    const std::int32_t product = r * n;
    return static_cast<std::int16_t>(product / 32768);
}

}  // namespace console
