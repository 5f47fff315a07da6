// Tests of the expected values against facts known without the code under test.
#include "termtest/expected.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the expected-value helpers against small cases worked by hand, published counts and known
// sequence terms, so that a mistake in them does not pass unnoticed into tests that rely on them.
// The number helpers come first, then the whole texts, checked by their ends or size, and last the
// comparisons.
TEST(Expected, Primes) {
    using Numbers = std::vector<std::uint32_t>;
    EXPECT_EQ(expected::primes_below(30), (Numbers{2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
    // The bound is exclusive: 2 itself is not below 2.
    EXPECT_EQ(expected::primes_below(2), Numbers{});
    EXPECT_EQ(expected::primes_below(500).size(), 95u);      // pi(500) = 95
    EXPECT_EQ(expected::primes_below(10000).size(), 1229u);  // pi(10^4) = 1229
    const Numbers first = expected::first_primes(15000);
    // Stops the test here on a wrong size, since back() on an empty vector is undefined.
    ASSERT_EQ(first.size(), 15000u);
    EXPECT_EQ(first.back(), 163841u);  // the 15000th prime (OEIS A000040)
    // Entry n tells whether n is prime, for 0 to 9.
    const std::vector<bool> flags = expected::prime_flags(10);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, true, false, true, false, true, false,
                                        false}));
}

TEST(Expected, ModularPower) {
    EXPECT_EQ(expected::modular_power(2, 10, 1000), 24u);      // 1024, by hand
    EXPECT_EQ(expected::modular_power(5, 0, 13), 1u);          // by hand
    // Euler's criterion: 2283 = (4567 - 1) / 2, so a non-residue gives -1, which is 4566 mod 4567.
    EXPECT_EQ(expected::modular_power(3, 2283, 4567), 4566u);  // 3 is a non-residue of 4567
    // 2^32 - 1 = 4 mod the prime 2^32 - 5: 4^3, by hand; the products need all 64 bits.
    EXPECT_EQ(expected::modular_power(4294967295u, 3, 4294967291u), 64u);
}

TEST(Expected, EuclidNumbers) {
    const std::vector<std::string> numbers = expected::euclid_numbers(30);
    ASSERT_EQ(numbers.size(), 30u);
    // By hand: 2 + 1, 2 * 3 + 1, ...; the thirtieth from OEIS A006862.
    EXPECT_EQ(numbers[0], "3");
    // 2 * 3 * 5 * 7 * 11 * 13 + 1 = 59 * 509: composite numbers stay in the list.
    EXPECT_EQ(numbers[5], "30031");
    EXPECT_EQ(numbers[29], "31610054640417607788145206291543662493274686991");
}

TEST(Expected, WholeRuns) {
    // The listing begins with 1, although 1 is not prime.
    EXPECT_TRUE(expected::tessik_listing().starts_with("1\n2\n3\n5\n"));
    EXPECT_TRUE(expected::tessik_listing().ends_with("\n491\n499\n"));
    EXPECT_TRUE(expected::lumbra_output().starts_with("101 \n103 \n"));
    EXPECT_TRUE(expected::lumbra_output().ends_with("\n9967 \n9973 \n"));
    EXPECT_EQ(expected::skelda_table().size(), 93982u);  // a table of 15000 lines, by wc -c
    EXPECT_TRUE(expected::mordan_lines().starts_with("3\n7\n31\n211\n2311\n"));
}

TEST(Expected, Comparisons) {
    using std::string;
    EXPECT_TRUE(expected::whole_lines_of(string(""), "1\n2\n"));
    EXPECT_TRUE(expected::whole_lines_of(string("1\n"), "1\n2\n"));
    // A prefix of the text, but its line was cut before the line end.
    EXPECT_FALSE(expected::whole_lines_of(string("1"), "1\n2\n"));
    // A whole line of the text, but not from its start.
    EXPECT_FALSE(expected::whole_lines_of(string("2\n"), "1\n2\n"));
    EXPECT_FALSE(expected::whole_lines_of(std::nullopt, "1\n"));
    EXPECT_TRUE(expected::same_text(string("abc"), "abc"));
    // The first difference is at index 2, counted from 0.
    const ::testing::AssertionResult differs = expected::same_text(string("abd"), "abc");
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("differs at byte 2"), std::string::npos);
    // No text differs even from an expected empty one.
    EXPECT_FALSE(expected::same_text(std::nullopt, ""));
}

}  // namespace
