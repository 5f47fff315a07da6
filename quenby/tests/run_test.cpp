// End-to-end runs of quenby in a terminal of 80 x 25.
#include <gtest/gtest.h>

#include "termtest/expected.h"
#include "termtest/terminal.h"

namespace {

TEST(QuenbyRun, LeavesJeAloneOnTheClearedScreen) {
    termtest::Result r = termtest::run(PROGRAM_PATH);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code(), 0);
    // Must hold before rows[0] is read, hence an assertion that stops the test.
    ASSERT_EQ(r.rows.size(), 25u);
    EXPECT_EQ(r.rows[0], "je");
    for (std::size_t row = 1; row < r.rows.size(); row++) EXPECT_EQ(r.rows[row], "") << row + 1;
    // The cursor counts from 1 while rows counts from 0: the newline after "je" leaves it at the
    // start of the second line.
    EXPECT_EQ(r.cursor_row, 2);
    EXPECT_EQ(r.cursor_col, 1);
}

TEST(QuenbyRun, RedirectedOutputHoldsOnlyTheVerdict) {
    termtest::ScratchDir dir;
    termtest::Options options;
    options.stdout_file = dir.file("out.txt");
    termtest::Result r = termtest::run(PROGRAM_PATH, options);
    EXPECT_EQ(r.exit_code(), 0);
    // Compares the whole file, so any screen-control bytes reaching redirected output would fail
    // here.
    EXPECT_EQ(termtest::read_file(options.stdout_file), expected::kQuenbyOutput);
}

}  // namespace
