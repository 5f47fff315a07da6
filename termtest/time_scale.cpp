// SUITE_TIME_SCALE, read once; without it, the tree's (cmake/time-scale.cmake).
#include "termtest/time_scale.h"

#include <cmath>
#include <cstdlib>

namespace termtest {
namespace {

// The scale written in `text`: a positive finite number, else 1.
double parse_scale(const char* text) {
    if (*text == '\0') return 1;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(scale) || scale <= 0) return 1;
    return scale;
}

}  // namespace

double time_scale() {
    static const double scale = [] {
        const char* text = std::getenv("SUITE_TIME_SCALE");
        return parse_scale(text != nullptr ? text : SUITE_TREE_TIME_SCALE);
    }();
    return scale;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds limit) {
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(std::ceil(limit.count() * time_scale())));
}

}  // namespace termtest
