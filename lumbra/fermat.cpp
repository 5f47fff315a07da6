// The Fermat residue and the window tests of lumbra.
#include "lumbra/fermat.h"

#include <cassert>

cele ferm(cele a, cele p) {
    assert(p >= 1);
    assert(p <= 0x80000000u);  // above, the doubling of i would wrap and never end
    cele s = 1;
    cele j = 0;
    // One run per set bit of the exponent, each of at most 32 doublings: a run
    // that never grows or a j that never advances stops on an assertion.
    [[maybe_unused]] std::int32_t runs = 0;
    while (j < p - 1) {
        ++runs;
        assert(runs <= 32);
        [[maybe_unused]] std::int32_t doublings = 0;
        cele t = a % p;
        cele i = 1;
        while (i + j < p) {
            ++doublings;
            assert(doublings <= 32);
            i = i * 2;
            if (i + j < p) t = (t * t) % p;
        }
        s = (t * s) % p;
        j = j + i / 2;
    }
    return s;
}

namespace {

// 1 when every base from cin up to, not including, cax gives the residue 1;
// stops at the first base that does not.
std::int16_t window(cele p, cele cin, cele cax) {
    std::int16_t pn = 1;
    for (cele a = cin; a < cax; a++) {
        if (ferm(a, p) != 1) {
            pn = 0;
            break;
        }
    }
    return pn;
}

}  // namespace

std::int16_t isprime(cele p) {
    cele cin = p >> 2;
    cele cax = (p >> 1) + cin;
    return window(p, cin, cax);
}

std::int16_t isprime(cele p, cele d) {
    cele cin = (p >> 1) - d;
    cele cax = (p >> 1) + d;
    if (d > (p >> 1)) {  // the window would begin below zero: take all of 1 ... p - 1
        cin = 1;
        cax = p;
    }
    return window(p, cin, cax);
}
