// The yardstick for tessik: the same listing with the same method on numbers
// held in contiguous arrays of one-byte digits (radix 256) instead of the
// library's lists. For every candidate below 500 the Fermat residue of every
// even base below it by doubling runs, the same squarings and reductions by
// repeated subtraction of the shifted divisor, school multiplication, the first
// residue other than 1 deciding; it prints the accepted numbers and writes them
// to "prime0.txt" a line at a time, as tessik does. Used only to time the list
// against.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "bench/contiguous.h"

namespace {

using namespace contiguous;

// s = a^(p - 1) mod p, by one run of squarings per set bit of p - 1.
number ferm(const number& a, const number& p) {
    const number one = of(1);
    number s = one;
    number j = of(0);
    number pmj = p;
    minus(pmj, one);
    number t, tt, i, ii, ipj;
    while (compare(j, pmj) < 0) {
        t = a;
        modulo(t, p);
        i = one;
        ipj = j;
        plus(ipj, i);
        while (compare(ipj, p) < 0) {
            ii = i;
            plus(i, ii);
            ipj = j;
            plus(ipj, i);
            if (compare(ipj, p) < 0) {
                tt = t;
                krat(t, tt);
                modulo(t, p);
            }
        }
        krat(s, t);
        modulo(s, p);
        minus(i, ii);
        ipj = j;
        plus(ipj, i);
        j = ipj;
    }
    return s;
}

// The low 16 bits of a non-negative number.
std::int16_t low16(const number& x) {
    std::uint32_t v = x.d.empty() ? 0 : x.d[0];
    if (x.d.size() > 1) v |= static_cast<std::uint32_t>(x.d[1]) << 8;
    return static_cast<std::int16_t>(v);
}

// 1 when every even base below p gives the residue 1, else 0.
std::int16_t isprime(const number& p) {
    const number step = of(2);
    for (number a = of(2); compare(a, p) < 0; plus(a, step)) {
        if (low16(ferm(a, p)) != 1) return 0;
    }
    return 1;
}

}  // namespace

int main() {
    std::FILE* f = std::fopen("prime0.txt", "w");
    if (!f) return 1;
    for (std::int32_t k = 1; k < 500; k++) {
        if (isprime(of(k)) == 1) {
            std::printf("%" PRId32 "\n", k);
            if (std::fprintf(f, "%" PRId32 "\n", k) < 0 || std::fflush(f) != 0) return 1;
        }
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
