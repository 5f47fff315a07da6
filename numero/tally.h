// The library's count of the full subtractions that division and remainder
// make, told once per pass. The library's own build ignores it; a counting
// build links another tally.cpp that adds the counts up.
#pragma once

#include <cstdint>

// Told the number of subtractions of the shifted divisor in one pass.
void tally_subtractions(std::uint32_t count);
