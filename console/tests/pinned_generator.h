// The generator of the test builds, linked in place of console/generator.cpp:
// the clock stands still, and a test can pin the generator's values.
#pragma once

#include <cstdint>
#include <ctime>

namespace pinned_generator {

// The second the clock stands at: 2001-09-09 01:46:40 UTC. Its low 16 bits seed
// the generator, whose first value then gives ravelo the base 5374 (glibc's
// rand), not 1024: 2^80 + 1 is rejected at its first trial.
inline constexpr std::time_t kStandingSecond = 1000000000;

// The second the clock of this process stands at: PINNED_CLOCK_SECOND from the
// environment (a decimal number; termtest's Options::clock_second sets it), or
// else kStandingSecond.
std::time_t standing_second();

// Every following generator value is `value` (0 ... 32767); a negative value
// returns to the C library's rand.
void pin(std::int32_t value);

}  // namespace pinned_generator
