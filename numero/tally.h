// The library's count of the full subtractions that division and remainder
// make, told once per pass. The library's own build ignores it; a counting
// build links another tally.cpp that adds the counts up.
#pragma once

#include <cstdint>

// Told the number of subtractions in one pass and the digit columns they took
// together: the columns of the shifted divisor's runs of non-zero digits (a
// borrow's ripple past a run is not counted, as the ripple past the divisor's
// top never was), or every column of the divisor for a general subtraction.
void tally_subtractions(std::uint32_t count, std::uint64_t columns);
