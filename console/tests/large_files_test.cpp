// 64-bit file sizes and times on every Linux target, the 32-bit ones
// included: fstat, which the console layer calls on its output files, of a
// file beyond 4 GiB, and a date after January 2038.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

TEST(LargeFiles, FstatGivesASizeBeyond4GiB) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // 5 GiB, sparse: no block is written. A 32-bit off_t would cut it to 1 GiB.
    const std::int64_t size = std::int64_t{5} << 30;
    ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(size)), 0);
    struct stat status {};
    ASSERT_EQ(fstat(fileno(file), &status), 0);
    EXPECT_EQ(static_cast<std::int64_t>(status.st_size), size);
    std::fclose(file);
}

TEST(LargeFiles, TimeGoesPast2038) {
    // 2100-01-01 00:00:00 UTC, by hand: (130 × 365 + 32 leap days) × 86400 s.
    const std::time_t seconds = 4102444800;
    std::tm parts{};
    ASSERT_NE(gmtime_r(&seconds, &parts), nullptr);
    EXPECT_EQ(parts.tm_year + 1900, 2100);
    EXPECT_EQ(parts.tm_yday, 0);
}

}  // namespace
