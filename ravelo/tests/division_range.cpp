// ravelo's range search over the 1036 candidates 2^80 ... 2^80 + 1035 with
// every Miller-Rabin trial replaced by a verdict of "composite", for the tests
// of its trial division: in this range each of the twenty small primes is the
// smallest factor of some candidate, the last of them 71, of 2^80 + 1035.
#include "ravelo/miller.h"
#include "ravelo/search.h"

// Linked in place of ravelo/miller.cpp's trial: no narration, always composite.
std::int16_t rmtest(numero*) {
    return 0;
}

int main() {
    return search_range(1036);
}
