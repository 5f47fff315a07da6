// A clock that stands still for the counting build of ravelo: linked with
// -Wl,--wrap=time, every time() returns 1700000000 (2023-11-14 22:13:20 UTC),
// so every Miller-Rabin trial of every run draws the same bases and every run
// makes the same 268,896,180 subtractions.
#include <ctime>

extern "C" std::time_t __wrap_time(std::time_t* result) {
    constexpr std::time_t kStandingSecond = 1700000000;
    if (result != nullptr) *result = kStandingSecond;
    return kStandingSecond;
}
