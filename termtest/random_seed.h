// The seed of a random test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

// GoogleTest's seed (--gtest_random_seed), printed so that a failure can be
// replayed.
inline unsigned announced_seed() {
    const int seed = ::testing::UnitTest::GetInstance()->random_seed();
    std::printf("random seed %d (replay with --gtest_random_seed=%d)\n", seed, seed);
    return static_cast<unsigned>(seed);
}
