// The tests' time limits on a slow or busy machine: each scaled by
// SUITE_TIME_SCALE, a positive number (1 when it is missing or not one).
#pragma once

#include <cmath>
#include <cstdlib>

namespace time_limit {

// `seconds` times the scale, rounded up; at least 1.
inline int scaled_seconds(int seconds) {
    const char* text = std::getenv("SUITE_TIME_SCALE");
    char* end = nullptr;
    const double scale = text == nullptr ? 1.0 : std::strtod(text, &end);
    const bool good = text != nullptr && end != text && *end == '\0' && scale > 0;
    const double scaled = std::ceil(seconds * (good ? scale : 1.0));
    return scaled < 1 ? 1 : scaled > 86400 ? 86400 : static_cast<int>(scaled);
}

}  // namespace time_limit
