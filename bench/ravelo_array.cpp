// The yardstick for ravelo: the same search with the same method on numbers
// held in contiguous arrays of one-byte digits (radix 256, least significant
// first) instead of the library's lists. The same passes of division and
// remainder, one full subtraction of the shifted divisor per unit of the
// quotient, negation after a final borrow, trimming, the same drivers and the
// same bases from the same generator: linked with standing_clock.cpp it prints
// what ravelo prints and makes the same number of subtractions, reported to
// standard error as "subtractions N columns C". Used only to time the list against.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "bench/contiguous.h"
#include "console/console.h"

namespace {

using namespace contiguous;

void ferm(const number& a, const number& m, const number& p, number& s) {
    number t, tt, i, ii = of(0), j, jj;
    s = of(1);
    j = of(0);
    while (compare(j, m) < 0) {
        t = a;
        modulo(t, p);
        i = of(1);
        jj = i;
        plus(jj, j);
        while (compare(jj, m) <= 0) {
            std::fputs(".", stdout);
            ii = i;
            plus(i, ii);
            jj = i;
            plus(jj, j);
            if (compare(jj, m) <= 0) {
                tt = t;
                krat(t, tt);
                modulo(t, p);
            }
        }
        krat(s, t);
        modulo(s, p);
        plus(j, ii);
    }
}

std::int16_t rmtest(const number& p) {
    std::int16_t test = 0;
    number m = p;
    minus(m, of(1));
    int b = 0;
    number mm = m;
    modulo(mm, of(2));
    std::fputs("  probiha vypocet nejvetsiho delitele\n", stdout);
    while (compare(mm, of(0)) == 0) {
        std::fputs(".", stdout);
        deleno(m, of(2));
        ++b;
        mm = m;
        modulo(mm, of(2));
    }
    std::fputs("\n", stdout);
    console::randomize();
    const number a = of(console::random(9900) + 100);  // p is above 10000
    std::fputs("  probiha vypocet zbytku\n", stdout);
    number z;
    ferm(a, m, p, z);
    std::fputs("\n", stdout);
    int j = 0;
    m = p;
    minus(m, of(1));
    std::fputs("  probiha test\n", stdout);
    if (compare(z, of(1)) == 0 || compare(z, m) == 0) {
        test = 1;
    } else {
        ++j;
        while (j < b && compare(z, m) != 0) {
            std::fputs(".", stdout);
            const number zz = z;
            krat(z, zz);
            modulo(z, p);
            if (compare(z, of(1)) == 0) {
                test = 0;
                break;
            }
            ++j;
        }
        if (compare(z, m) == 0) test = 1;
        if (j == b && compare(z, m) != 0) test = 0;
    }
    std::fputs("\n", stdout);
    return test;
}

}  // namespace

int main() {
    const std::int32_t male[20] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29,
                                   31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
    number min;
    min.d.assign(10, 0);
    min.d.push_back(1);  // 256^10 = 2^80
    number max = min;
    plus(max, of(100));
    console::randomize();
    std::printf("pocitam prvocisla od %s do %s \n", text(min).c_str(), text(max).c_str());
    for (number p = min; compare(p, max) < 0; plus(p, of(1))) {
        std::int16_t test = 1;
        std::fputs("probiha deleni malymi prvocisly\n", stdout);
        for (std::int32_t prime : male) {
            std::fputs(".", stdout);
            number pp = p;
            modulo(pp, of(prime));
            if (compare(pp, of(0)) == 0) {
                test = 0;
                break;
            }
        }
        std::fputs("\n", stdout);
        if (test == 1) {
            std::fputs("probiha test zda je cislo prvocislo 6x\n", stdout);
            for (int i = 0; i < 6 && test == 1; ++i) test = rmtest(p);
        }
        const char* verdict = test == 1 ? "!!cislo %s je prvocislo\n" : "cislo %s neni prvocislo\n";
        std::printf(verdict, text(p).c_str());
    }
    std::fprintf(stderr, "subtractions %" PRIu64 " columns %" PRIu64 "\n", subtractions, columns);
    return 0;
}
