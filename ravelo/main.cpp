// ravelo: searches 2^80 ... 2^80 + 99 for primes by trial division and six
// Miller-Rabin trials, and writes every prime it finds to "prime3.txt".
#include <cstdint>

#include "ravelo/search.h"

namespace {

constexpr std::int32_t kCandidates = 100;  // 2^80 ... 2^80 + 99

}  // namespace

int main() {
    return search_range(kCandidates);
}
