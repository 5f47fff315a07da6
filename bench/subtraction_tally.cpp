// The counting build's tally: adds up the subtractions of every division pass
// and prints the total to standard error when the program ends, as
// "subtractions N".
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "numero/tally.h"

namespace {

std::uint64_t total = 0;

void print_total() {
    std::fprintf(stderr, "subtractions %" PRIu64 "\n", total);
}

}  // namespace

void tally_subtractions(std::uint32_t count) {
    static const bool registered = std::atexit(print_total) == 0;
    (void)registered;
    total += count;
}
