// Tests of skelda's search and table writing.
#include "skelda/table.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    int fd = dup(fileno(f));  // keeps the file readable after write_table closes f
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(write_table(f, PRIME.data()));
    std::FILE* back = fdopen(fd, "r");
    ASSERT_NE(back, nullptr);
    std::rewind(back);
    std::string text;
    for (int c; (c = std::fgetc(back)) != EOF;) text += static_cast<char>(c);
    std::fclose(back);
    EXPECT_EQ(text, expected::lines(PRIME));
    EXPECT_TRUE(text.starts_with("2\n3\n5\n7\n11\n"));
    EXPECT_TRUE(text.ends_with("\n163841\n"));
}

TEST(WriteTable, FullDiskIsAFailure) {
    std::vector<std::uint32_t> PRIME = expected::first_primes(kTableSize);
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(write_table(f, PRIME.data()));
}

TEST(WriteTable, FailingOnlyAtTheCloseIsAFailure) {
    // A table that fits the buffer reaches the disk only when the file is
    // flushed or closed.
    std::vector<std::uint32_t> PRIME = expected::first_primes(kTableSize);
    std::FILE* f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    static char buffer[1 << 17];  // the whole table is 93982 bytes (sieve)
    ASSERT_EQ(std::setvbuf(f, buffer, _IOFBF, sizeof buffer), 0);
    EXPECT_FALSE(write_table(f, PRIME.data()));
}

}  // namespace
