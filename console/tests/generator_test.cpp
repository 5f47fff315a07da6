// Tests of the clock-seeded generator's arithmetic: the C library's values
// scaled by hand, and the seed taken from the calendar second.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "console/console.h"
#include "termtest/random_seed.h"

namespace {

struct RandomCase {
    std::int32_t r;
    std::int16_t n;
    std::int16_t expected;  // (r * n) / 32768 truncated toward zero, by hand
};

std::ostream& operator<<(std::ostream& out, const RandomCase& c) {
    return out << "r=" << c.r << " n=" << c.n;
}

// A seed whose first generator value (rand's low 15 bits) is `r`: found by
// trying the seeds in turn, about 32768 of them for each value.
unsigned seed_giving(std::int32_t r) {
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if ((std::rand() & 0x7FFF) == r) return seed;
    }
}

class GeneratorValue : public ::testing::TestWithParam<RandomCase> {};

TEST_P(GeneratorValue, IsScaledToN) {
    const RandomCase c = GetParam();
    std::srand(seed_giving(c.r));
    EXPECT_EQ(console::random(c.n), c.expected) << "r=" << c.r << " n=" << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, GeneratorValue,
    ::testing::Values(RandomCase{0, 9900, 0}, RandomCase{1, 9900, 0},
                      RandomCase{16384, 9900, 4950},  // 9900 / 2
                      RandomCase{32767, 9900, 9899},  // 324393300 / 32768 = 9899.69
                      RandomCase{16384, 4467, 2233},  // 2233.5
                      RandomCase{32767, 4467, 4466},  // 146370189 / 32768 = 4466.86
                      RandomCase{32767, 1, 0}, RandomCase{0, -5, 0},
                      RandomCase{1, -5, 0},             // -0.0002 truncates to 0, not -1
                      RandomCase{16384, -5, -2},        // -2.5 truncates toward zero
                      RandomCase{32767, -5, -4},        // -163835 / 32768 = -4.9998
                      RandomCase{32767, 32767, 32766},  // 1073676289 / 32768 = 32766.00003
                      RandomCase{32767, -32768, -32767}, RandomCase{16384, 0, 0}),
    [](const auto& info) {
        const RandomCase& c = info.param;
        return "r" + std::to_string(c.r) + "_n" + (c.n < 0 ? "minus" : "") +
               std::to_string(c.n < 0 ? -c.n : c.n);
    });

TEST(Random, StaysBelowN) {
    std::srand(announced_seed());
    for (const std::int16_t n : {1, 2, 7, 4467, 9900, 32767}) {
        bool saw_top = false;
        for (int i = 0; i < 20000; ++i) {
            const std::int16_t v = console::random(n);
            ASSERT_GE(v, 0) << "n=" << n;
            ASSERT_LT(v, n) << "n=" << n;
            saw_top = saw_top || v == n - 1;
        }
        if (n <= 7) {
            EXPECT_TRUE(saw_top) << "n=" << n << " never gave n - 1";
        }
    }
}

// The seed is the calendar second: two seedings within one second give the
// same values.
TEST(Random, SameSecondSameValues) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        console::randomize();
        const std::int16_t first = console::random(9900);
        console::randomize();
        const std::int16_t second = console::random(9900);
        if (std::time(nullptr) != before) continue;  // the second changed: try again
        EXPECT_EQ(first, second);
        std::srand(static_cast<unsigned>(before & 0xFFFF));  // the seed is the low 16 bits
        EXPECT_EQ(console::random(9900), first);
        return;
    }
    GTEST_FAIL() << "the clock changed second on every attempt";
}

}  // namespace
