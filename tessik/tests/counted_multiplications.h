// A seam of tessik's tests: the multiplications numero::krat makes for the
// routines, counted. tessik_test is linked with --wrap for krat, so that every
// call from outside the library's own multiply.cpp comes through the counter.
#pragma once

#include <cstdint>

namespace counted_multiplications {

// The calls of numero::krat since the start or the last reset().
std::uint64_t count();
void reset();

}  // namespace counted_multiplications
