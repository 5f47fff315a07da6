// mordan end to end in a real terminal: the thirty numbers on the console, and
// with standard output redirected, the line ends alone in the file; and the
// work of a whole run on the test heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numero/vertex.h"
#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

const char* const program = PROGRAM_PATH;

// Line k: the product of the first k primes plus one (GMP).
std::vector<std::string> expected_lines() {
    return expected::euclid_numbers(30);
}

TEST(MordanRun, ThirtyNumbersOnTheConsole) {
    const termtest::Result r = termtest::run(program);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_code(), 0);
    const std::vector<std::string> expected = expected_lines();
    ASSERT_EQ(expected[29], "31610054640417607788145206291543662493274686991");  // GMP
    EXPECT_EQ(termtest::split_lines(termtest::console_text(r.output)), expected);
    // Thirty lines on 25 rows: lines 7 ... 30 stay, the cursor on the empty last row.
    for (std::size_t row = 0; row < 24; ++row) EXPECT_EQ(r.rows[row], expected[row + 6]) << row;
    EXPECT_EQ(r.rows[24], "");
    EXPECT_EQ(r.cursor_row, 25);
    EXPECT_EQ(r.cursor_col, 1);
    EXPECT_TRUE(r.line_mode());
}

TEST(MordanRun, RedirectedOutputHoldsOnlyTheLineEnds) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.stdout_file = dir.file("out.txt");
    const termtest::Result r = termtest::run(program, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(termtest::read_file(options.stdout_file), std::string(30, '\n'));
    const std::string digits = expected::mordan_digits();
    ASSERT_EQ(digits.size(), 621u);  // fits the screen: 7 full rows and 61 columns
    // Wine's console redraws a wrapped row on the terminal; the screen tells.
    if (!termtest::under_wine()) {
        EXPECT_EQ(termtest::console_text(r.output), digits);
    }
    std::string screen;
    for (const std::string& row : r.rows) screen += row;
    EXPECT_EQ(screen, digits);
}

// The work of a whole run, on the test heap: each digit a number gains is a
// one-byte block with a list node of its own, and the thirty decimal texts
// (621 digits and 30 terminators, by GMP); every block goes back to the heap.
// The 15846 digits are measured: mordan_failing run with
// NUMERO_ALLOC_STATS=<file> wrote "allocations 31722 releases 31722 bytes
// 270033".
TEST(MordanWork, AllocationsOfAWholeRun) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.no_terminal = true;
    options.allocation_stats = dir.file("stats.txt");
    const termtest::Result r = termtest::run(FAILING_PATH, options);
    ASSERT_EQ(r.exit_code(), 0) << r.errors;
    const std::uint64_t digits = 15846;
    const std::uint64_t texts = 30;
    const std::uint64_t text_bytes = expected::mordan_digits().size() + texts;
    ASSERT_EQ(text_bytes, 651u);
    const std::uint64_t node = sizeof(vertex::order);
    EXPECT_EQ(termtest::read_file(options.allocation_stats),
              "allocations " + std::to_string(2 * digits + texts) + " releases " +
                  std::to_string(2 * digits + texts) + " bytes " +
                  std::to_string(digits * (1 + node) + text_bytes) + "\n");
}

}  // namespace
