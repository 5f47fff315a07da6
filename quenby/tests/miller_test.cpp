// Tests of quenby's modular power and Miller-Rabin trial.
#include "quenby/miller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#ifndef _WIN32
#include <unistd.h>
#include <csignal>
#endif

#include "console/tests/pinned_generator.h"
#include "termtest/expected.h"
#include "termtest/random_seed.h"
#include "termtest/time_scale.h"

namespace {

struct PowerCase {
    prime a, m, p, expected;
};

// Expected values by hand where short; the wrapping ones from a model of the run
// method with every product taken modulo 2^32 (Python).
const PowerCase kPowerCases[] = {
    {7, 0, 1, 1},                     // m = 0: 1, not reduced modulo 1
    {7, 3, 1, 0},                     // everything is 0 modulo 1
    {5, 0, 13, 1},                    // by hand
    {2, 10, 1000, 24},                // 1024 mod 1000
    {3, 2283, 4567, 4566},            // 3 is a non-residue of the prime 4567 (Euler)
    {0, 5, 7, 0},                     // by hand
    {10, 13, 7, 3},                   // 10^13 = 3^13 = 3 mod 7 (by hand)
    {99999, 5, 100003, 74315},        // wrapped; the true power is 98979 (Python pow)
    {99999, 13, 100003, 223},         // wrapped, passes of runs 8, 4, 1 (model; true 93152)
    {123457, 2283, 1000003, 898831},  // wrapped (model; true 411474)
    {2, 0x7FFFFFFF, 7, 2},            // the largest m: 2^3 = 1 mod 7, 2^31 - 1 = 1 mod 3
};

TEST(Ferm, Table) {
    for (const PowerCase& c : kPowerCases) {
        EXPECT_EQ(ferm(c.a, c.m, c.p), c.expected) << c.a << "^" << c.m << " mod " << c.p;
    }
}

TEST(Ferm, ExactUpToModulus65536) {
    std::mt19937 gen(announced_seed());
    std::uniform_int_distribution<prime> modulus(2, 65536), base(0, 0xFFFFFFFFu),
        exponent(1, 0x7FFFFFFFu);
    for (int n = 0; n < 20000; n++) {
        prime a = base(gen), m = exponent(gen), p = modulus(gen);
        if (n < 3) p = 65536;  // the largest modulus whose squares still fit
        ASSERT_EQ(ferm(a, m, p), expected::modular_power(a, m, p)) << a << "^" << m << " mod " << p;
    }
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32) && !defined(NDEBUG)
// From m = 2^31 on the doubling of a run would wrap to 0 and never end: the
// assertion stops the call at once. The child is killed by SIGALRM after 10 s
// (scaled) should the call run on, which is no stop by the assertion.
TEST(FermDeathTest, ExponentFrom2To31StopsOnTheAssertion) {
    const auto deadline = std::chrono::duration_cast<std::chrono::seconds>(
        termtest::scaled(std::chrono::seconds(10)));
    EXPECT_EXIT(
        {
            alarm(static_cast<unsigned>(deadline.count()));
            ferm(2, 0x80000000u, 7);
        },
        testing::KilledBySignal(SIGABRT), "Assertion .m < 0x80000000u. failed");
}
#endif

// Pins the generator for each test and frees it again.
class Rmtest : public ::testing::Test {
  protected:
    void TearDown() override { pinned_generator::pin(-1); }
};

TEST_F(Rmtest, PassesFor4567WithEveryBase) {
    // Every generator value gives a base in 100 ... 4566, and each passes.
    for (std::int32_t r = 0; r <= 32767; r++) {
        pinned_generator::pin(r);
        ASSERT_EQ(rmtest(4567), 1) << "generator value " << r;
    }
    // The same through the power alone: 4566 = 2 * 2283, so a^2283 is 1 or -1.
    for (prime a = 100; a < 4567; a++) {
        prime z = ferm(a, 2283, 4567);
        ASSERT_TRUE(z == 1 || z == 4566) << a;
    }
}

struct TrialCase {
    prime p;
    std::int32_t r;  // the pinned generator value
    prime base;      // the base it draws: (r * n) / 32768 + 100
    std::int16_t verdict;
    const char* path;
};

// Bases and verdicts from a model of the trial (Python), the verdicts checked
// against a strong-pseudoprime test with exact arithmetic except for 100003.
const TrialCase kTrialCases[] = {
    {561, 214, 103, 1, "561 = 3*11*17: a^m = 1"},
    {561, 72, 101, 1, "a^m = p - 1"},
    {561, 0, 100, 0, "a square reaches 1 first (after 3 squarings)"},
    {561, 143, 102, 0, "b - 1 = 3 squarings, never p - 1"},
    {1105, 750, 123, 1, "p - 1 after one squaring"},
    {8321, 12, 103, 1, "p - 1 after one squaring, b = 7"},
    {8321, 232, 158, 0, "1 after one squaring"},
    {119, 0, 100, 0, "119 = 3 mod 4: b = 1, the first power alone"},
    {119, 31044, 118, 1, "base p - 1 gives p - 1"},
    {4567, 32767, 4566, 1, "the largest base below 10000 is p - 1"},
    {10007, 0, 100, 1, "from 10000 on the base is 100 ... 9999"},
    {10007, 32767, 9999, 1, "the largest base from 10000 on"},
    {65537, 4, 101, 1, "p - 1 only after b - 1 = 15 squarings"},
    {100003, 0, 100, 0, "a prime rejected: products wrap above 65536"},
};

TEST_F(Rmtest, PinnedBases) {
    for (const TrialCase& c : kTrialCases) {
        pinned_generator::pin(c.r);
        prime n = c.p < 10000 ? c.p - 100 : 9900;
        ASSERT_EQ((static_cast<prime>(c.r) * n) / 32768 + 100, c.base) << c.p;
        EXPECT_EQ(rmtest(c.p), c.verdict) << c.p << " base " << c.base << ": " << c.path;
    }
}

}  // namespace
