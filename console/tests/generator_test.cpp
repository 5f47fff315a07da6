// Tests of the clock-seeded generator's arithmetic: pinned values scaled by
// hand, and the C library's generator behind it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "console/console.h"

namespace {

struct RandomCase {
    std::int32_t r;
    std::int16_t n;
    std::int16_t expected;  // (r * n) / 32768 truncated toward zero, by hand
};

std::ostream& operator<<(std::ostream& out, const RandomCase& c) {
    return out << "r=" << c.r << " n=" << c.n;
}

class PinnedRandom : public ::testing::TestWithParam<RandomCase> {
  protected:
    void TearDown() override { console::pin_generator(-1); }
};

TEST_P(PinnedRandom, ScalesTheGeneratorValue) {
    const RandomCase c = GetParam();
    console::pin_generator(c.r);
    EXPECT_EQ(console::random(c.n), c.expected) << "r=" << c.r << " n=" << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, PinnedRandom,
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
                      RandomCase{32767, -32768, -32767}, RandomCase{16384, 0, 0}));

TEST(Random, UnpinnedStaysBelowN) {
    const unsigned seed = static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed());
    std::printf("seed %u\n", seed);
    std::srand(seed);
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

TEST(Random, UnpinningReturnsToTheGenerator) {
    const unsigned seed = static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed());
    std::printf("seed %u\n", seed);
    std::srand(seed);
    const std::int32_t r = std::rand() & 0x7FFF;
    console::pin_generator(123);
    EXPECT_EQ(console::random(32767), 122);  // 123 * 32767 / 32768 = 122.996, by hand
    console::pin_generator(-1);
    std::srand(seed);
    EXPECT_EQ(console::random(32767), static_cast<std::int16_t>(r * 32767 / 32768));
}

}  // namespace
