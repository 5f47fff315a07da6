// The library's count of the full subtractions that division and remainder
// make, told once per pass. The library's own build ignores it; a counting
// build links another tally.cpp that adds the counts up.
#pragma once

#include <cstdint>

// Told the number of subtractions in one pass and the digit columns they took
// together (a subtraction skips the shifted divisor's low zero digits).
void tally_subtractions(std::uint32_t count, std::uint64_t columns);
