// The running product of primes and the Euclid number after it.
#include "mordan/euclid.h"

void next_euclid(std::uint8_t prime, numero* hlp, numero* sum, numero* big, numero* jedna) {
    hlp->insert(static_cast<std::int32_t>(prime));
    sum->krat(hlp);
    big->copy(sum);
    big->plus(jedna);
}
