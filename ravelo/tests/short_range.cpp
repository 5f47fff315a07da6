// ravelo over the 26 candidates 2^80 ... 2^80 + 25, for the tests: the prime
// 2^80 + 13 in the middle, and a run a fraction of the whole one's length.
#include "ravelo/search.h"

int main() {
    return search_range(26);
}
