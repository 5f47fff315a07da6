// The one scale factor of every time limit in the tests: SUITE_TIME_SCALE, a
// positive number (1 when it is not such a number); without it in the
// environment, the tree's (the CMake cache variable of that name, which ctest
// also puts in every test's environment). A slower tree or machine sets it,
// and every limit grows with it.
#pragma once

#include <chrono>

namespace termtest {

// The scale, read once.
double time_scale();

// `limit` times the time scale.
std::chrono::milliseconds scaled(std::chrono::milliseconds limit);

}  // namespace termtest
