// Tests of the Fermat residue and the two Fermat tests.
#include "tessik/fermat.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "termtest/decimal_text.h"
#include "termtest/expected.h"
#include "tessik/tests/counted_multiplications.h"

namespace {

// The number `value` in radix `radix`.
struct Number {
    numero n;
    // The radix is fixed when the number is built and the value is put in afterwards. ferm needs
    // its three numbers in one radix, so a test that changes it has to pass the same radix to each
    // of them.
    explicit Number(std::int32_t value, std::int16_t radix = 256) : n(radix) { n.insert(value); }
};

// 1 and the primes up to `limit` (sieve): 1 has no base below it.
std::vector<bool> accepted_by_sieve(std::uint32_t limit) {
    // One more than the limit, because the flags are indexed by the number itself and callers read
    // the entry at the limit, such as expected[499] for a limit of 499.
    std::vector<bool> accepted = expected::prime_flags(limit + 1);
    accepted[1] = true;
    return accepted;
}

// a^(p-1) mod p (GMP).
std::int32_t residue_by_gmp(std::int32_t a, std::int32_t p) {
    mpz_class r;
    mpz_class base = a;
    mpz_class mod = p;
    mpz_class exp = p - 1;
    mpz_powm(r.get_mpz_t(), base.get_mpz_t(), exp.get_mpz_t(), mod.get_mpz_t());
    // The residue is below p, so it fits 32 bits and the narrowing loses nothing.
    return static_cast<std::int32_t>(r.get_si());
}

std::int32_t ferm_value(std::int32_t a, std::int32_t p, std::int16_t radix = 256) {
    // The output starts as 7 rather than 0 or 1, so the rows that expect 0 or 1 hold only if ferm
    // replaces what was there.
    Number out(7, radix), na(a, radix), np(p, radix);
    ferm(&out.n, &na.n, &np.n);
    return out.n.resert();
}

struct FermCase {
    std::int32_t a, p, expected;
    const char* source;
};

TEST(Ferm, KnownResidues) {
    // Base 2 passes for 341 = 11 * 31 because 2^10 = 1024 = 3 * 341 + 1, so 2^340 = (2^10)^34
    // leaves 1. The rows with a = 0 or a above p check that the base is reduced first.
    const FermCase cases[] = {
        {5, 1, 1, "p = 1: no pass runs, the result is 1"},
        {0, 1, 1, "p = 1"},
        {0, 2, 0, "p = 2: a mod 2"},
        {7, 2, 1, "p = 2: a mod 2"},
        {10, 2, 0, "p = 2: a mod 2"},
        {2, 3, 1, "by hand: 2^2 = 4"},
        {2, 4, 0, "by hand: 2^3 = 8"},
        {2, 341, 1, "GMP: 341 is a base-2 pseudoprime"},
        {4, 341, 1, "GMP"},
        {6, 341, 56, "GMP"},
        {6, 561, 375, "GMP"},
        {3, 65537, 1, "Fermat: 65537 is prime"},
        {0, 7, 0, "by hand: 0^6"},
        {1000, 7, 1, "Fermat: 7 prime, 1000 not a multiple"},
    };
    for (const FermCase& c : cases)
        EXPECT_EQ(ferm_value(c.a, c.p), c.expected)
            << c.a << "^" << c.p - 1 << " mod " << c.p << " (" << c.source << ")";
}

// The work of one power, 2^498 mod 499: one pass per set bit of 498 =
// 111110010b (2^8, 2^7, 2^6, 2^5, 2^4, 2^1), the pass for 2^e squaring e times
// before its one product into the result: 8 + 7 + 6 + 5 + 4 + 1 = 31 squarings
// and 6 products (by hand). Without doubling it would take 498 products.
TEST(Ferm, MultiplicationsOfOnePower) {
    Number out(7), a(2), p(499);
    // The counter is shared by the whole test program, so it is cleared after the numbers are
    // built and directly before the call measured.
    counted_multiplications::reset();
    ferm(&out.n, &a.n, &p.n);
    // Read before resert, so that only the work of ferm is counted. The doubling that overshoots
    // costs nothing: in the first pass, going from 256 to 512 passes 499 and is not squared.
    EXPECT_EQ(counted_multiplications::count(), 37u);
    EXPECT_EQ(out.n.resert(), 1);  // 499 is prime
}

TEST(Ferm, AgreesWithGmpInSeveralRadices) {
    // Radix 3 is the smallest that ferm accepts. There 70 takes four digits (2121), while in radix
    // 256 it takes one, so both long and short numbers are tried.
    for (std::int16_t radix : {3, 7, 10, 256})
        for (std::int32_t p = 1; p <= 70; ++p)
            for (std::int32_t a = 0; a <= p + 3; ++a) {
                // Modulo 1 the true residue is 0, but ferm makes no pass for p = 1 and returns its
                // starting 1, so GMP is not asked.
                const std::int32_t expected = p == 1 ? 1 : residue_by_gmp(a, p);
                ASSERT_EQ(ferm_value(a, p, radix), expected)
                    << a << "^" << p - 1 << " mod " << p << " in radix " << radix;
            }
}

TEST(Ferm, LeavesBaseAndModulusAlone) {
    // 123456 needs three digits in radix 256 and the result 56 only one, so high digits left over
    // from the old value would show in the decimal text.
    Number out(123456), a(6), p(341);
    ferm(&out.n, &a.n, &p.n);
    EXPECT_EQ(decimal_text(&out.n), "56");  // GMP
    EXPECT_EQ(decimal_text(&a.n), "6");
    EXPECT_EQ(decimal_text(&p.n), "341");
    EXPECT_EQ(out.n.getsys(), 256);
}

TEST(Isprime, KnownVerdicts) {
    const struct {
        std::int32_t p;
        std::int16_t expected;
        const char* why;
    } cases[] = {
        {1, 1, "no even base below 1"},
        {2, 1, "no even base below 2"},
        {3, 1, "2^2 mod 3 = 1"},
        {4, 0, "2^3 mod 4 = 0"},
        {9, 0, "GMP: 2^8 mod 9 = 4"},
        {341, 0, "GMP: passes bases 2 and 4, 6^340 mod 341 = 56"},
        {561, 0, "Carmichael number; base 6 shares the factor 3"},
        {499, 1, "prime"},
        {1009, 1, "prime"},
    };
    for (const auto& c : cases) {
        Number p(c.p);
        EXPECT_EQ(isprime(&p.n), c.expected) << c.p << ": " << c.why;
        // The program prints the candidate by reading it back after the test, so a changed
        // candidate would give a wrong listing.
        EXPECT_EQ(p.n.resert(), c.p) << "the candidate is not changed";
    }
}

TEST(Isprime, AcceptsOneAndThePrimesBelow500) {
    const std::vector<bool> expected = accepted_by_sieve(499);
    int count = 0;
    for (std::int32_t k = 1; k < 500; ++k) {
        Number p(k);
        const std::int16_t verdict = isprime(&p.n);
        EXPECT_EQ(verdict, expected[k] ? 1 : 0) << k << " (sieve)";
        count += verdict;
    }
    // A fixed total, so that a mistake in the sieve cannot pass by agreeing with the same mistake
    // in the verdicts.
    EXPECT_EQ(count, 96);  // 1 and the 95 primes below 500 (sieve)
}

TEST(Isprime, WorksInRadix10) {
    const std::vector<bool> expected = accepted_by_sieve(120);
    for (std::int32_t k = 1; k <= 120; ++k) {
        // isprime builds its bases in the radix of the candidate, so this alone moves the whole
        // computation to radix 10, with candidates of one to three digits.
        Number p(k, 10);
        EXPECT_EQ(isprime(&p.n), expected[k] ? 1 : 0) << k << " in radix 10 (sieve)";
    }
}

// The verdict of the bases 1, 1 + s, ... below p, by GMP's modular power.
std::int16_t stepped_verdict_by_gmp(std::int32_t p, std::int32_t s) {
    // For p = 1 the loop does not run, which gives 1 without a power modulo 1. The step must be at
    // least 1 or the loop would not advance.
    for (std::int32_t a = 1; a < p; a += s)
        if (residue_by_gmp(a, p) != 1) return 0;
    return 1;
}

TEST(IsprimeWithStep, KnownVerdicts) {
    const struct {
        std::int32_t p, s;
        std::int16_t expected;
        const char* why;
    } cases[] = {
        {1, 1, 1, "no base below 1"},
        {2, 1, 1, "base 1 only"},
        {341, 340, 1, "base 1 only, which always passes"},
        {341, 1, 0, "every base: 3^340 mod 341 = 56 (GMP)"},
        {341, 15, 0, "bases 1, 16, 31: 31 divides 341"},
        {561, 2, 0, "bases 1, 3: 3 divides 561"},
        {499, 1, 1, "prime: every base passes"},
        {15, 4, 0, "bases 1, 5, 9, 13: 5 divides 15"},
    };
    for (const auto& c : cases) {
        Number p(c.p);
        // The second argument selects the overload whose bases start at 1, not 2. A base sharing a
        // factor with p can never leave 1: for 15 with step 4, base 5 gives 5^14 mod 15 = 10.
        EXPECT_EQ(isprime(&p.n, c.s), c.expected) << c.p << " step " << c.s << ": " << c.why;
    }
}

TEST(IsprimeWithStep, AgreesWithGmp) {
    // The sieve is no reference here, since a wide step can accept a composite: for p = 9 and step
    // 8 the only base below p is 1, and the verdict is 1.
    for (std::int32_t s : {1, 2, 3, 5, 8})
        for (std::int32_t p = 1; p <= 120; ++p) {
            Number np(p);
            ASSERT_EQ(isprime(&np.n, s), stepped_verdict_by_gmp(p, s)) << p << " step " << s;
        }
}

}  // namespace
