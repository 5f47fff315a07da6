// A clock that stands still, for test builds of ravelo: linked with
// -Wl,--wrap=time, every call of time() in the program returns the same
// second, so every Miller-Rabin trial draws the same base and two runs make
// the same allocations in the same order.
#include <ctime>

namespace {

// 2001-09-09 01:46:40 UTC; its low 16 bits seed the generator, whose first
// value then gives the base 5374 (glibc's rand), not 1024: 2^80 + 1 is
// rejected at its first trial.
constexpr std::time_t kStandingSecond = 1000000000;

}  // namespace

extern "C" std::time_t __wrap_time(std::time_t* result) {
    if (result != nullptr) *result = kStandingSecond;
    return kStandingSecond;
}
