// The generator of the test builds: the C library's rand seeded from a clock
// that stands still (at a second the environment may choose), or a pinned value. Every run of a
// program linked with it draws the same bases, so two runs make the same allocations in the same
// order.
#include "console/tests/pinned_generator.h"

#include <cassert>
#include <cstdlib>

#include "console/console.h"

namespace {

std::int32_t pinned_value = -1;  // the pinned generator value, or -1

}  // namespace

namespace pinned_generator {

void pin(std::int32_t value) {
    assert(value <= 32767);
    pinned_value = value < 0 ? -1 : value;
}

std::time_t standing_second() {
    static const std::time_t second = [] {
        const char* text = std::getenv("PINNED_CLOCK_SECOND");
        return text != nullptr && *text != '\0'
                   ? static_cast<std::time_t>(std::strtoll(text, nullptr, 10))
                   : kStandingSecond;
    }();
    return second;
}

}  // namespace pinned_generator

namespace console {

void randomize() {
    std::srand(static_cast<unsigned>(pinned_generator::standing_second() & 0xFFFF));
}

std::int16_t random(std::int16_t n) {
    const std::int32_t r = pinned_value >= 0 ? pinned_value : (std::rand() & 0x7FFF);
    return static_cast<std::int16_t>(r * n / 32768);
}

}  // namespace console
