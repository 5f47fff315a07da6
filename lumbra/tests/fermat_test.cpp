// Tests of lumbra's Fermat residue and window tests.
#include "lumbra/fermat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "termtest/expected.h"
#include "termtest/random_seed.h"

namespace {

struct ResidueCase {
    cele a, p, expected;
};

// By hand where small; wrapped values from a model of the run method with every
// product taken modulo 2^32 (Python), true residues from Python pow.
const ResidueCase kResidueCases[] = {
    {5, 1, 1},               // p = 1: no pass at all
    {7, 2, 1},               // one pass, 7 mod 2 = 1
    {0, 7, 0},               // base 0
    {2, 11, 1},              // Fermat, 11 prime
    {2, 9, 4},               // 2^8 = 256 = 4 mod 9
    {2, 341, 1},             // 341 = 11 * 31, a pseudoprime to base 2
    {3, 91, 1},              // 91 = 7 * 13, a pseudoprime to base 3
    {24, 91, 64},            // the first base of isprime(91) that fails
    {3206, 6601, 3773},      // the seventh base of isprime(6601, 100) (model)
    {3, 65521, 1},           // the largest prime modulus below 65536: still exact
    {2, 65537, 0},           // wrapped: 2^16 = p - 1, and 65536^2 wraps to 0 (true 1)
    {99999, 100003, 87853},  // wrapped (true 1)
    {3, 1000003, 329938},    // wrapped (true 1)
};

TEST(Ferm, Table) {
    for (const ResidueCase& c : kResidueCases) {
        EXPECT_EQ(ferm(c.a, c.p), c.expected) << c.a << "^(" << c.p << " - 1) mod " << c.p;
    }
}

TEST(Ferm, ExactUpToModulus65536) {
    std::mt19937 gen(announced_seed());
    // From 2 on: for p = 1 the residue is 1, not reduced (see the table).
    std::uniform_int_distribution<cele> modulus(2, 65536), base(0, 0xFFFFFFFFu);
    for (int n = 0; n < 20000; n++) {
        cele a = base(gen), p = n < 3 ? 65536 : modulus(gen);
        ASSERT_EQ(ferm(a, p), expected::modular_power(a, p - 1, p))
            << a << "^(" << p << " - 1) mod " << p;
    }
}

TEST(Ferm, CarmichaelNumberPassesTheBasesBeforeItsFailingOne) {
    // 6601 = 7 * 23 * 41 passes 3200 ... 3205 (model), so isprime(6601, 100)
    // fails only at its seventh base.
    for (cele a = 3200; a < 3206; a++) EXPECT_EQ(ferm(a, 6601), 1u) << a;
}

struct WindowCase {
    cele p, d;
    std::int16_t expected;
    const char* why;
};

// Verdicts by the window rule (bases checked with the Python model).
const WindowCase kWindowCases[] = {
    {201, 100, 0, "d = p/2: the window starts at base 0, residue 0"},
    {203, 100, 0, "203 = 7 * 29 fails at its second base, 2"},
    {211, 100, 1, "prime: bases 5 ... 204"},
    {6601, 100, 0, "fails at 3206 after six passing bases"},
    {211, 105, 0, "d = p/2 exactly: still from base 0"},
    {211, 106, 1, "d > p/2: cut to 1 ... 210"},
    {101, 100, 1, "the first candidate of the scan, cut to 1 ... 100"},
    {199, 100, 1, "the last cut candidate, prime"},
    {105, 100, 0, "cut; 105 = 3 * 5 * 7 fails at base 2"},
    {121, 100, 0, "cut; 11^2 fails at base 2"},
    {561, 281, 0, "cut; the Carmichael number 561 fails at base 3"},
    {103, 0xFFFFFFFFu, 1, "the largest d: cut, no wrapped window end"},
    {211, 0, 1, "no base at all"},
    {1, 5, 1, "cut to no base"},
    {4, 5, 0, "cut to 1 ... 3; 2^3 = 0 mod 4"},
    // The window's edge. 29341 = 13 * 37 * 61 is a Carmichael number: every base
    // prime to it passes, its multiples of 13, 37 and 61 fail. An odd p's
    // residues mirror (a and p - a agree), so only the lower edge can decide.
    {29341, 5, 1, "bases 14665 ... 14674, none a multiple; 14664 = 13 * 1128 just below"},
    {29341, 6, 0, "its first base, 14664 = 13 * 1128, fails; the rest pass"},
};

TEST(IsprimeWindow, Table) {
    for (const WindowCase& c : kWindowCases) {
        EXPECT_EQ(isprime(c.p, c.d), c.expected) << c.p << ", " << c.d << ": " << c.why;
    }
}

struct QuarterCase {
    cele p;
    std::int16_t expected;
    const char* why;
};

const QuarterCase kQuarterCases[] = {
    {97, 1, "prime: bases 24 ... 71"},
    {91, 0, "bases 22 and 23 pass, 24 fails"},
    {561, 0, "Carmichael: fails at 141 = 3 * 47"},
    {341, 0, "base-2 pseudoprime fails at 86"},
    {1, 1, "no base"},
    {0, 1, "no base"},
    {5, 1, "prime: bases 1 and 2, the window starting just above base 0"},
    {7, 1, "prime: bases 1 ... 3, the window starting just above base 0"},
};

TEST(IsprimeQuarters, Table) {
    for (const QuarterCase& c : kQuarterCases) {
        EXPECT_EQ(isprime(c.p), c.expected) << c.p << ": " << c.why;
    }
}

TEST(IsprimeWindow, ScanVerdictsAreExactlyThePrimes) {
    const std::vector<bool> is = expected::prime_flags(10000);
    for (cele p = 101; p < 10000; p += 2) {
        ASSERT_EQ(isprime(p, 100), is[p] ? 1 : 0) << p << " (sieve)";
    }
}

}  // namespace
