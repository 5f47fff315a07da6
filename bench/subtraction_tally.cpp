// The counting build's tally: adds up the subtractions of every division pass
// and the digit columns they take, and prints both to standard error when the
// program ends, as "subtractions N columns C".
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "numero/tally.h"

namespace {

std::uint64_t total = 0;
std::uint64_t columns = 0;

void print_total() {
    std::fprintf(stderr, "subtractions %" PRIu64 " columns %" PRIu64 "\n", total, columns);
}

}  // namespace

void tally_subtractions(std::uint32_t count, std::uint64_t pass_columns) {
    static const bool registered = std::atexit(print_total) == 0;
    (void)registered;
    total += count;
    columns += pass_columns;
}
