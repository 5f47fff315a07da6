// Tests of the Euclid numbers: the running product of the first primes plus one.
#include "mordan/euclid.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string text(numero* x) {
    byte* t = x->out();
    std::string s(reinterpret_cast<const char*>(t));
    std::free(t);
    return s;
}

// The thirty lines as the library computes them, starting from sum = 1.
std::vector<std::string> library_lines() {
    numero hlp, sum, big, jedna;
    sum.add(1);
    jedna.add(1);
    std::vector<std::string> lines;
    for (std::uint8_t prime : FIRST_PRIMES) {
        next_euclid(prime, &hlp, &sum, &big, &jedna);
        lines.push_back(text(&big));
    }
    return lines;
}

TEST(Euclid, TableHoldsTheFirstThirtyPrimes) {
    std::vector<int> primes;  // by trial division
    for (int n = 2; primes.size() < 30; ++n) {
        bool prime = true;
        for (int q : primes) prime = prime && n % q != 0;
        if (prime) primes.push_back(n);
    }
    ASSERT_EQ(std::size(FIRST_PRIMES), 30u);
    for (std::size_t k = 0; k < 30; ++k) EXPECT_EQ(FIRST_PRIMES[k], primes[k]) << k;
}

TEST(Euclid, ThirtyLinesAgreeWithGmp) {
    const std::vector<std::string> lines = library_lines();
    ASSERT_EQ(lines.size(), 30u);
    mpz_class product = 1;
    for (std::size_t k = 0; k < 30; ++k) {
        product *= FIRST_PRIMES[k];
        const mpz_class expected = product + 1;
        EXPECT_EQ(lines[k], expected.get_str()) << "line " << k + 1 << " (GMP)";
    }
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
    EXPECT_EQ(text(&sum), "6");
    EXPECT_EQ(text(&big), "7");
    EXPECT_EQ(text(&jedna), "1");
    EXPECT_EQ(sum.getsys(), 256);
    EXPECT_EQ(big.getsys(), 256);
}

}  // namespace
