// Tests of skelda's search and table writing.
#include "skelda/table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "termtest/expected.h"

namespace {

TEST(Search, FindsTheFirst15000PrimesWith29Dots) {
    std::vector<std::uint32_t> PRIME(kTableSize, 0);
    ::testing::internal::CaptureStdout();
    search(PRIME.data());
    std::fflush(stdout);
    std::string dots = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(dots, std::string(29, '.'));
    EXPECT_EQ(PRIME, expected::first_primes(kTableSize));
    EXPECT_EQ(PRIME.back(), 163841u);  // the 15000th prime (sieve)
}

TEST(WriteTable, OneNumberALine) {
    std::vector<std::uint32_t> PRIME = expected::first_primes(kTableSize);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(write_table(f, PRIME.data()));
    std::rewind(f);  // tmpfile is open for reading too
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    EXPECT_EQ(text, expected::lines(PRIME));
    EXPECT_TRUE(text.starts_with("2\n3\n5\n7\n11\n"));
    EXPECT_TRUE(text.ends_with("\n163841\n"));
}

TEST(WriteTable, FullDiskIsAFailure) {
    std::vector<std::uint32_t> PRIME = expected::first_primes(kTableSize);
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(write_table(f, PRIME.data()));
    std::fclose(f);
}

TEST(WriteTable, FailingOnlyAtTheFlushIsAFailure) {
    // A table that fits the buffer reaches the disk only when the file is
    // flushed.
    std::vector<std::uint32_t> PRIME = expected::first_primes(kTableSize);
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    static char buffer[1 << 17];  // the whole table is 93982 bytes (sieve)
    ASSERT_EQ(std::setvbuf(f, buffer, _IOFBF, sizeof buffer), 0);
    EXPECT_FALSE(write_table(f, PRIME.data()));
    std::fclose(f);
}

}  // namespace
