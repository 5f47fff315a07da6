// The modular power and the Miller-Rabin trial of quenby.
#include "quenby/miller.h"

#include <cassert>

#include "console/console.h"

prime ferm(prime a, prime m, prime p) {
    assert(p >= 1);
    assert(m < 0x80000000u);  // above, the doubling of i would wrap and never end
    prime s = 1;
    prime j = 0;
    // One run per set bit of the exponent, each of at most 32 doublings: a run
    // that never grows or a j that never advances stops on an assertion.
    [[maybe_unused]] std::int32_t runs = 0;
    while (j < m) {
        ++runs;
        assert(runs <= 32);
        [[maybe_unused]] std::int32_t doublings = 0;
        prime t = a % p;
        prime i = 1;
        while (i + j <= m) {
            ++doublings;
            assert(doublings <= 32);
            i = i * 2;
            if (i + j <= m) t = (t * t) % p;
        }
        s = (t * s) % p;
        j = j + i / 2;
    }
    return s;
}

namespace {

// The base of a trial: 100 ... p - 1 below 10000, else 100 ... 9999. The sum is
// taken in 16 bits, as the generator's result, and widened to 32.
prime draw_base(prime p) {
    std::int16_t n = p < 10000 ? static_cast<std::int16_t>(p - 100) : std::int16_t{9900};
    std::int16_t a = static_cast<std::int16_t>(console::random(n) + 100);
    return static_cast<prime>(static_cast<std::int32_t>(a));
}

}  // namespace

std::int16_t rmtest(prime p) {
    assert(p > 100 && p % 2 == 1);
    prime m = p - 1;
    prime b = 0;
    while (m % 2 == 0) {
        m = m / 2;
        b = b + 1;
        assert(b < 32);  // 2^b divides p - 1
    }
    console::randomize();
    prime a = draw_base(p);
    prime z = ferm(a, m, p);
    if (z == 1 || z == p - 1) return 1;
    prime j = 1;
    while (j < b && z != p - 1) {
        z = (z * z) % p;
        if (z == 1) break;
        j = j + 1;
    }
    std::int16_t test = z == p - 1 ? 1 : 0;
    return test;
}
