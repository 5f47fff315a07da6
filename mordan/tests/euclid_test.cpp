// Tests of the Euclid numbers: the running product of the first primes plus one.
#include "mordan/euclid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termtest/decimal_text.h"
#include "termtest/expected.h"

namespace {

// The thirty lines as the library computes them, starting from sum = 1.
std::vector<std::string> library_lines() {
    numero hlp, sum, big, jedna;
    sum.add(1);
    jedna.add(1);
    std::vector<std::string> lines;
    for (std::uint8_t prime : FIRST_PRIMES) {
        next_euclid(prime, &hlp, &sum, &big, &jedna);
        lines.push_back(decimal_text(&big));
    }
    return lines;
}

TEST(Euclid, TableHoldsTheFirstThirtyPrimes) {
    const std::vector<std::uint32_t> primes = expected::first_primes(30);  // sieve
    ASSERT_EQ(std::size(FIRST_PRIMES), 30u);
    for (std::size_t k = 0; k < 30; ++k) EXPECT_EQ(FIRST_PRIMES[k], primes[k]) << k;
}

TEST(Euclid, ThirtyLinesAgreeWithGmp) {
    EXPECT_EQ(library_lines(), expected::euclid_numbers(30));  // GMP
}

TEST(Euclid, KnownLines) {
    const std::vector<std::string> lines = library_lines();
    ASSERT_EQ(lines.size(), 30u);
    const char* first_six[] = {"3", "7", "31", "211", "2311", "30031"};  // by hand
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(lines[k], first_six[k]) << "line " << k + 1;
    EXPECT_EQ(lines[9], "6469693231");  // first above 2^32 (GMP)
    EXPECT_EQ(lines[29], "31610054640417607788145206291543662493274686991");  // GMP, 47 digits
}

TEST(Euclid, StepKeepsTheRunningProductInRadix256) {
    numero hlp, sum, big, jedna;
    sum.add(1);
    jedna.add(1);
    next_euclid(2, &hlp, &sum, &big, &jedna);
    next_euclid(3, &hlp, &sum, &big, &jedna);
    EXPECT_EQ(decimal_text(&sum), "6");
    EXPECT_EQ(decimal_text(&big), "7");
    EXPECT_EQ(decimal_text(&jedna), "1");
    EXPECT_EQ(sum.getsys(), 256);
    EXPECT_EQ(big.getsys(), 256);
}

}  // namespace
