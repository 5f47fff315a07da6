// The library's tally of subtractions: nothing is kept.
#include "numero/tally.h"

void tally_subtractions(std::uint32_t, std::uint64_t) {}
