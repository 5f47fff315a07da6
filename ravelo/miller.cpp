// The Miller-Rabin trial on big numbers and its modular power, in radix 256.
#include "ravelo/miller.h"

#include <cassert>
#include <cstdio>

#include "console/console.h"

void ferm(numero* a, numero* m, numero* p, numero* s) {
    numero t, tt, i, ii, j, jj;
    // One run per set bit of m, each of at most as many doublings as m has bits:
    // a run that never grows or a j that never advances stops on an assertion.
    [[maybe_unused]] const std::int32_t bits = 8 * m->mist();
    [[maybe_unused]] std::int32_t runs = 0;
    *s = 1;
    j = 0;
    while (j < m) {
        ++runs;
        assert(runs <= bits);
        [[maybe_unused]] std::int32_t doublings = 0;
        t = a;
        t % p;
        i = 1;
        jj = &i;
        jj + &j;
        while (jj <= m) {
            ++doublings;
            assert(doublings <= bits);
            std::fputs(".", stdout);
            ii = &i;
            i + &ii;  // the run length doubles
            jj = &i;
            jj + &j;
            if (jj <= m) {
                tt = &t;
                (t * &tt);
                t % p;
            }
        }
        (*s * &t);
        *s % p;
        j + &ii;
    }
}

namespace {

// The base: 100 ... p - 1 below 10000, else 100 ... 9999, from one fresh draw.
std::int32_t draw_base(numero* p) {
    std::int16_t sum;
    if (*p < 10000) {
        const auto r = static_cast<std::int16_t>(p->resert());
        sum = static_cast<std::int16_t>(console::random(static_cast<std::int16_t>(r - 100)) + 100);
    } else {
        sum = static_cast<std::int16_t>(console::random(9900) + 100);
    }
    return sum;
}

}  // namespace

std::int16_t rmtest(numero* p) {
    numero m, mm, b, a, z, zz, j;
    std::int16_t test = 0;
    m = p;
    m - 1;
    b = 0;
    mm = &m;
    mm % 2;
    std::fputs("  probiha vypocet nejvetsiho delitele\n", stdout);
    while (mm == 0) {  // p - 1 = m * 2^b with m odd
        std::fputs(".", stdout);
        m / 2;
        ++b;
        assert(b < 8 * p->mist());  // 2^b divides p - 1: below its bit length
        mm = &m;
        mm % 2;
    }
    std::fputs("\n", stdout);
    console::randomize();
    a = draw_base(p);
    std::fputs("  probiha vypocet zbytku\n", stdout);
    ferm(&a, &m, p, &z);
    std::fputs("\n", stdout);
    j = 0;
    m = p;
    m - 1;  // from here on m is p - 1
    std::fputs("  probiha test\n", stdout);
    if (z == 1 || z == &m) {
        test = 1;
    } else {
        ++j;
        while (j < &b && z != &m) {
            std::fputs(".", stdout);
            zz = &z;
            (z * &zz);
            z % p;
            if (z == 1) {
                test = 0;  // a square of 1 before p - 1: composite
                break;
            }
            ++j;
        }
        if (z == &m) test = 1;
        if (j == &b && z != &m) test = 0;
    }
    std::fputs("\n", stdout);
    return test;
}
